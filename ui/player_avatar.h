#pragma once
// What a player looks like beside the name: the colour of its key (models/player_identity.h)
// and its avatar, a white emblem drawn here from simple shapes (polygons, discs, rings,
// strokes, supersampled for smooth edges) the way the pack icons are painted, on a disc of the
// player's colour. The group (the wheel's "everyone" entry) has a look of its own. The
// pictures are painted once per process context, when first asked for.

#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/scene/node.h"
#include "models/player.h"
#include "platform/picture.h"
#include "ui/layout.h"

namespace quillora::ui {

struct PlayerLook {
  engine::Color color;
  PictureRef emblem;  // white on transparent, square
};

engine::Color PlayerColor(std::string_view colorKey);
// The emblem of `avatarKey` (the first emblem for an unknown key), `kAvatarPixels` square.
PictureRef PlayerEmblem(std::string_view avatarKey);
inline constexpr int kAvatarPixels = 128;

PlayerLook LookOf(const Models::Player& player);
// The look of the roster's player called `name` (GameData::Players()), the group's for the
// group text, and a neutral one for a name the roster does not hold.
PlayerLook LookOfName(std::string_view name);
// The group's look: every player at once.
PlayerLook GroupLook();
// The look of the group's own challenges: a quill on their own colour.
PlayerLook OwnChallengeLook();

// An avatar: a disc of the player's colour with the emblem on it ("Emblem", 64 % of the disc),
// `diameter` across, taking no touches unless `touchable`.
engine::Node& AddAvatar(engine::Node& parent, std::string name, Anchor anchor, glm::vec2 offset,
                        float diameter, bool touchable = false);
// Shows `look` on an avatar made by AddAvatar (or on any node with a panel and an "Emblem").
void ShowLook(engine::Node& avatar, const PlayerLook& look);

}  // namespace quillora::ui
