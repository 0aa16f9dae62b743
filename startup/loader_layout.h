#pragma once
// The loading screen's views, in one place: the night background with the title, the progress
// bar and the busy indicator, the fatal error panel (Retry, Contact us) and the forced-update
// panel (Update). The screen's logic only reads the handles below.

#include "engine/scene/button.h"
#include "engine/scene/node.h"

namespace quillora {

struct LoaderViews {
  engine::NodeRef progressTrack;     // the bar's full width
  engine::NodeRef progressFill;      // its width is the fill amount x the track's width
  engine::NodeRef objLoading;        // busy indicator
  engine::NodeRef fatalError;        // fatal error panel (hidden)
  engine::NodeRef fatalErrorToHide;  // what the fatal panel replaces
  engine::NodeRef objForceUpdate;    // forced-update panel (hidden)
  engine::NodeRef onboardingParent;  // where the onboarding view is made
  engine::Button* btnRetry = nullptr;
  engine::Button* btnContactUs = nullptr;
  engine::Button* btnUpdate = nullptr;
  float progressWidth = 0;
};

// Builds the views under `root` (the screen's root, 1080 x 1920 reference units).
LoaderViews BuildLoaderLayout(engine::Node& root);

}  // namespace quillora
