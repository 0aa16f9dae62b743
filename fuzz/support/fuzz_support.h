#pragma once
// Shared pieces of the fuzz targets: a process context to run the app's code in, a way to cut
// one input into several texts, and the check that turns a broken promise into a crash the
// fuzzer (or the corpus replay under CTest) reports.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/context.h"

// Every target defines this; libFuzzer calls it, and so does the replay driver.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace quillora::fuzz {

// Installs a fresh context (in-memory preferences, a temporary data folder that is removed at
// exit, a fixed seed, no localisation table) and returns it. Targets whose code keeps
// state between calls install one per input, so every input runs from the same start.
Context& FreshContext();
// The installed context, made on first use; for targets whose code keeps no state.
Context& SharedContext();

// The input as text.
inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Cuts `text` at NUL bytes into at most `count` pieces (the last piece keeps any further NULs)
// and pads with empty pieces, so seeds stay readable: "English\0{Player1} sings\0Anna".
std::vector<std::string_view> Pieces(std::string_view text, size_t count);

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view text);

// Reports a broken promise with the input's context and aborts.
[[noreturn]] void Fail(const char* what, std::string_view detail = {});

}  // namespace quillora::fuzz

// Aborts the run when `cond` does not hold; `detail` names the values involved.
#define FUZZ_CHECK(cond, detail)                                           \
  do {                                                                     \
    if (!(cond)) ::quillora::fuzz::Fail("check failed: " #cond, (detail)); \
  } while (0)
