/* The picture decoder built from the system's own header, for the libFuzzer build only: these
   definitions take the place of the shared library's, so the fuzzer sees (and the sanitizers
   check) the decoder's code, not just the call into it. */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
