#pragma once
// Moved to engine/core/color.h; this name stays for code written before the move.
#include "engine/core/color.h"
