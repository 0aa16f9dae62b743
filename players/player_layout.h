#pragma once
// The player list's views, in one place: the logo, the scrolling list with its row template,
// the "not enough" notice, the too-many warning, the add button and the play button. The same
// list is built for the Player screen and for the onboarding's player page.

#include "engine/scene/node.h"

namespace quillora {

struct PlayerListViews {
  engine::NodeRef root;    // holds the whole list
  engine::NodeRef parent;  // the list's content
  engine::NodeRef child;   // the row template (hidden)
  engine::NodeRef objNotEnough;
  engine::NodeRef WarningTooManyPlayers;
  engine::NodeRef btnAddPlayer;
  engine::NodeRef btnPlayCta;
  engine::NodeRef playerScrollRect;  // carries the scroll view
  engine::NodeRef objLogoAndroid;
  engine::NodeRef objLogoIOS;
  float referenceHeight = 1920;  // the layout's reference height
  float addButtonHeight = 150;
  // The list's insets when no keyboard is up, inside its own rectangle (which the renderer
  // clips to): it runs from below the heading to above the buttons.
  float topScrollview = 20;
  float bottomScrollview = 20;
  bool onboarding = false;  // built for the onboarding's page, under its own header
};

// Builds the list under `parent`. `onboarding` leaves room for the page's own header.
PlayerListViews BuildPlayerList(engine::Node& parent, bool onboarding);
// Places the list's parts for a tall screen (the list between the heading and the buttons
// under it) or a wide one (heading and list on the left, the buttons beside them on the
// right). The player list calls it whenever the screen turns.
void ArrangePlayerList(const PlayerListViews& views, bool landscape);

}  // namespace quillora
