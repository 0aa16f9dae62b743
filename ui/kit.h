#pragma once
// The shared visual kit in one include. Screens build their layouts with ui/widgets.h, take
// colours from ui/palette.h (by role), sizes from ui/metrics.h (1080 x 1920 reference units),
// symbols from ui/icons.h, and place nodes with ui/layout.h; panels over a screen start
// from ui/overlay_panel.h. ui::fonts::Register() runs once
// at start-up. Nothing here draws: the renderer turns the nodes into pictures, so layouts
// built with the kit behave the same headless.

#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/layout.h"
#include "ui/metrics.h"
#include "ui/orientation.h"
#include "ui/overlay_panel.h"
#include "ui/palette.h"
#include "ui/widgets.h"
