#pragma once
// ContentLoader: the pack catalogue in the player's language, fetched from the content server
// once per start, with the last good reply kept in "Content.json" for offline starts; the
// packs' colours from their colour texts; and every pack's icon, built into the app, cached in
// the data folder's "Icon" folder, or downloaded from the icon storage in the background.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tasks/task.h"
#include "models/category.h"
#include "models/server_response.h"
#include "platform/color.h"

namespace quillora {

class ContentLoader {
 public:
  static constexpr std::string_view SaveFileName = "Content.json";
  // The language the kept catalogue is written in (English when the content fell back to it),
  // so that its backup cards know it on a start without a connection.
  static constexpr std::string_view kCatalogueLanguageKey = "ContentCatalogueLanguage";
  // Where the built-in pack icons are, looked up by pack name.
  static constexpr std::string_view IconPath = "Level/Icons";
  // Bounds on what a catalogue may take: its bytes (reply and cache file), its packs, and the
  // bytes of one icon. A larger reply counts as no reply (the cache serves and is kept).
  static constexpr std::size_t kMaxCatalogueBytes = 16 * 1024 * 1024;
  static constexpr std::size_t kMaxPacks = 20000;
  static constexpr std::size_t kMaxIconBytes = 4 * 1024 * 1024;
  // Icons are drawn as tiles of at most 200 x 200 units of the 1080-unit screen, so a picture
  // is kept with its longer side at most this many pixels (a larger one is scaled down as it
  // is decoded)...
  static constexpr int kIconSide = 256;
  // ... and the distinct pictures of all icons take at most this many bytes together (128
  // tiles of the full size); the packs past it show without an icon, with one line.
  static constexpr std::size_t kIconBudgetBytes = 32 * 1024 * 1024;
  // The icon storage root + "/PartyGame/KavorloCircle".
  static std::string ImageUrl();

  // The catalogue from the server (then written to "Content.json" byte for byte), or from
  // "Content.json" when the download fails or its reply is no catalogue (an object without a
  // list of packs, or past the bounds above); nothing when neither gives one.
  static engine::TaskOf<std::optional<Models::ServerResponse>> LoadContent();
  // Where the last loaded catalogue came from, for the start's summary: "live from <url>" or
  // "from the cache <path> (the content server failed: <reason>)"; empty before a load.
  static std::string CatalogueSource();

  // Gives every pack its built-in icon, or starts LoadIconFromServer for it. Returns at once.
  // Packs that show the same icon share one decoded picture.
  static void LoadIcons(std::vector<Models::Category>& categories);
  // The pack's icon from the "Icon" cache folder at once when it is there; otherwise starts a
  // background download whose picture, when it arrives, becomes the `sprite` of every pack
  // with this `image` in GameData::Levels() and GameData::SelectedCategories() (the catalogue
  // has been stored there by then). One download per image runs at a time, however many packs
  // show it. A pack whose `image` is not a plain file name gets no icon.
  static void LoadIconFromServer(Models::Category& cat);
  // Screens that keep their own copies of packs (the pack screen's tiles) hear of every icon
  // that arrives from the icon storage, after GameData's packs have it: the pack's `image`
  // and the picture. The listener is called while the returned handle is kept.
  using IconListener = std::function<void(const std::string& image, const PictureRef& picture)>;
  static std::shared_ptr<void> ListenForIcons(IconListener listener);

  // Fills `_color` from `color` and `colorMain` from `color_main`.
  static void ApplyColor(std::vector<Models::Category>& categories);
  // An HTML colour code: "#" then RGB, RGBA, RRGGBB or RRGGBBAA hexadecimal digits.
  static std::optional<Color> ParseHtmlColor(std::string_view code);
};

}  // namespace quillora
