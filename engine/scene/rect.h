#pragma once
// Moved to engine/core/rect.h; this name stays for code written before the move.
#include "engine/core/rect.h"
