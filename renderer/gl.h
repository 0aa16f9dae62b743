#pragma once
// The one include of OpenGL ES 3.0 in the code base: only renderer/ includes this.

#include <GLES3/gl3.h>
