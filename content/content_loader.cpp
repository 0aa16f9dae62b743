#include "content/content_loader.h"

#include "content/content_cache.h"
#include "content/content_language.h"

#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <tuple>

#include "content/icon_cache.h"
#include "engine/engine.h"
#include "models/json_record.h"
#include "net/endpoints.h"
#include "net/web_request.h"
#include "platform/color.h"
#include "platform/context.h"
#include "platform/http/image_decoder.h"
#include "storage/game_data.h"

namespace quillora {
namespace {
using Models::Category;
using Models::ServerResponse;

// Text from the server, made safe for one log line.
std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  return out;
}

bool Succeeded(const HttpResult& result) {
  return !result.networkError && !result.httpError && result.status < 300;
}

std::string CachePath() {
  return Context::Current().Files().DataFolder() + "/" + std::string(ContentLoader::SaveFileName);
}

// Why a parsed catalogue text is no catalogue at all: an object without a list of packs (a
// server's "{}" or {"error":"maintenance"} answered with 200), or more packs than the bound.
std::optional<std::string> NotACatalogue(std::string_view text) {
  std::optional<Models::Json> json = Models::ParseJson(text);
  // Not an object at all, or a list of packs of the wrong type: the reader below refuses it.
  if (!json || !json->is_object()) return std::nullopt;
  auto packs = json->find("categories");
  if (packs == json->end() || packs->is_null())
    return std::string("the reply holds no list of packs (\"categories\")");
  if (packs->is_array() && packs->size() > ContentLoader::kMaxPacks)
    return "the catalogue has " + std::to_string(packs->size()) + " packs, more than the " +
           std::to_string(ContentLoader::kMaxPacks) + " taken";
  return std::nullopt;
}

// Parses a catalogue text; nullopt with the reader's message when it holds none.
std::optional<ServerResponse> ParseCatalogue(std::string_view text, std::string& error) {
  if (auto why = NotACatalogue(text)) {
    error = *why;
    return std::nullopt;
  }
  Models::ReadResult<ServerResponse> read =
      Models::ReadJson<ServerResponse>(text, Models::ReadMode::Tolerant);
  if (!read.Ok()) {
    error = read.error.empty() ? "the text holds no catalogue" : read.error;
    return std::nullopt;
  }
  return std::move(read.value);
}

// What tells two icon files apart: their size and two independent 64-bit hashes of their
// bytes (FNV-1a and the library's), so packs naming other files of the same picture share it.
using IconBytesKey = std::tuple<size_t, uint64_t, size_t>;

IconBytesKey KeyOf(std::span<const uint8_t> bytes) {
  uint64_t fnv = 14695981039346656037ull;
  for (uint8_t b : bytes) fnv = (fnv ^ b) * 1099511628211ull;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return {bytes.size(), fnv, std::hash<std::string_view>{}(text)};
}

// Decoded icons by image name, so packs that share an icon share one picture, and by their
// bytes, so names of the same picture share it too; the icons being downloaded, so each is
// fetched once however many packs show it; and what the pictures take together.
struct IconPictures {
  std::map<std::string, std::weak_ptr<const Picture>, std::less<>> decoded;
  std::map<IconBytesKey, std::weak_ptr<const Picture>> byBytes;
  std::set<std::string, std::less<>> downloading;
  bool budgetMet = false;  // said once

  PictureRef Find(const std::string& key) {
    auto it = decoded.find(key);
    return it == decoded.end() ? nullptr : it->second.lock();
  }
  // The bytes of the pictures still held, dropping those no pack holds any more.
  size_t BytesHeld() {
    size_t bytes = 0;
    for (auto it = byBytes.begin(); it != byBytes.end();) {
      if (PictureRef held = it->second.lock()) {
        bytes += held->rgba.size();
        ++it;
      } else {
        it = byBytes.erase(it);
      }
    }
    return bytes;
  }
};

IconPictures& Icons() {
  return Context::Current().State<IconPictures>();
}

struct DecodedIcon {
  PictureRef picture;
  bool overBudget = false;  // a picture, but no room left for it (already said)
};

// An icon's picture: the one already held for the same bytes, or the bytes decoded at a tile's
// size, within the budget. Pack icons are placed by their bottom-left corner, the decoder's
// default pivot.
DecodedIcon DecodeIcon(std::span<const uint8_t> bytes, std::string* error) {
  IconPictures& icons = Icons();
  const IconBytesKey key = KeyOf(bytes);
  if (auto it = icons.byBytes.find(key); it != icons.byBytes.end())
    if (PictureRef held = it->second.lock()) return {held};
  const size_t held = icons.BytesHeld();
  PictureRef picture = DecodeImage(bytes, error, ContentLoader::kIconSide);
  if (!picture) return {};
  if (held + picture->rgba.size() > ContentLoader::kIconBudgetBytes) {
    if (!icons.budgetMet)
      Context::Current().Logger().Warn("pack icons: their pictures reached the budget of " +
                                       std::to_string(ContentLoader::kIconBudgetBytes >> 20) +
                                       " MB; the packs whose icons come after it show without one");
    icons.budgetMet = true;
    return {nullptr, true};
  }
  icons.byBytes[key] = picture;
  return {std::move(picture)};
}

// Icons and colours, then the catalogue; a failure is logged and yields nothing.
std::optional<ServerResponse> Finish(ServerResponse catalogue) {
  ContentLoader::LoadIcons(catalogue.categories);
  ContentLoader::ApplyColor(catalogue.categories);
  return catalogue;
}

std::optional<ServerResponse> FailedToParse(std::string_view error) {
  Context::Current().Logger().Write("Failed to parse content. Error: " + std::string(error));
  Context::Current().Logger().Warn("the catalogue could not be read: " + std::string(error));
  return std::nullopt;
}

// Where the catalogue of this context came from, for the start's summary.
struct CatalogueOrigin {
  std::string source;
};

std::optional<ServerResponse> FromCache(const HttpResult& result);

// The backup cards are in the catalogue's language.
void TagBackupCards(ServerResponse& catalogue, const std::string& language) {
  for (Models::Challenge& card : catalogue.top_challenges) card.language = language;
}

std::optional<ServerResponse> FromServer(const HttpResult& result) {
  Log& log = Context::Current().Logger();
  log.Write("Content loaded successfully.");
  // A reply that parses but is no catalogue counts as no reply: the cache stays as it is and
  // serves, as it would offline.
  if (auto why = NotACatalogue(result.Text())) {
    log.Write("Content reply refused: " + *why + "; keeping the cached catalogue");
    HttpResult none = result;
    none.error = *why;
    return FromCache(none);
  }
  std::string error;
  // Parsed before it is written, so a reply that does not parse leaves the old cache alone.
  std::optional<ServerResponse> catalogue = ParseCatalogue(result.Text(), error);
  if (!catalogue) return FailedToParse(error);
  // A live catalogue that cannot be kept is still used: only the next offline start misses it.
  if (FileSystem& files = Context::Current().Files(); !files.WriteBytes(CachePath(), result.body))
    Context::Current().Logger().Warn("could not keep the catalogue (" + files.LastError() +
                                     "): the next start without a connection has none");
  else
    Context::Current().Prefs().SetString(ContentLoader::kCatalogueLanguageKey,
                                         ContentLanguage::Name());
  Context::Current().State<CatalogueOrigin>().source = "live from " + result.url;
  TagBackupCards(*catalogue, ContentLanguage::Name());
  return Finish(std::move(*catalogue));
}

std::optional<ServerResponse> FromCache(const HttpResult& result) {
  Context& ctx = Context::Current();
  const std::string path = CachePath();
  if (!ContentCache::Usable() || !ctx.Files().Exists(path)) {
    ctx.Logger().Write("Failed to load content. Error: " + result.error);
    ctx.Logger().Warn("no catalogue: the content server failed at " + result.url + " (" +
                      result.error + ") and there is no cached copy at " + path);
    return std::nullopt;
  }
  ctx.State<CatalogueOrigin>().source =
      "from the cache " + path + " (the content server failed: " + result.error + ")";
  ctx.Logger().Warn("the content server failed at " + result.url + " (" + result.error +
                    "); using the catalogue cached at " + path);
  std::error_code ec;
  if (std::filesystem::file_size(path, ec) > ContentLoader::kMaxCatalogueBytes && !ec) {
    return FailedToParse(std::string(ContentLoader::SaveFileName) + " is larger than " +
                         std::to_string(ContentLoader::kMaxCatalogueBytes) + " bytes");
  }
  std::optional<std::string> text = ctx.Files().ReadText(path);
  if (!text) return FailedToParse("could not read " + std::string(ContentLoader::SaveFileName));
  std::string error;
  std::optional<ServerResponse> catalogue = ParseCatalogue(*text, error);
  if (!catalogue) return FailedToParse(error);
  // English when it was kept while the content came in English.
  TagBackupCards(*catalogue, ctx.Prefs().GetString(ContentLoader::kCatalogueLanguageKey,
                                                   ContentLanguage::Name()));
  return Finish(std::move(*catalogue));
}

// The listeners of arriving icons, per context.
struct IconListeners {
  // Each listener lives in the handle its caller keeps; a released handle drops out here.
  std::vector<std::weak_ptr<ContentLoader::IconListener>> listeners;
};

void DeliverIcon(const std::string& image, const PictureRef& sprite) {
  for (auto* packs : {&GameData::Levels(), &GameData::SelectedCategories()})
    for (Category& pack : *packs)
      if (pack.image == image) pack.sprite = sprite;
  // A copy taken before the picture arrived (a tile built from a reordered list) hears of it
  // here; the listeners are copied first, as one may remove itself.
  auto& all = Context::Current().State<IconListeners>().listeners;
  std::erase_if(all, [](const auto& weak) { return weak.expired(); });
  const auto listeners = all;
  for (const auto& weak : listeners)
    if (auto listener = weak.lock()) (*listener)(image, sprite);
}

engine::Task DownloadIcon(std::string image, std::string cachePath) {
  HttpRequest request;
  request.url = Endpoints::IconUrl(image);
  request.timeoutSeconds = Endpoints::kIconTimeoutSeconds;
  request.maxBodyBytes = ContentLoader::kMaxIconBytes;
  WebRequest download(std::move(request));
  co_await download.Send();
  const HttpResult& result = download.Result();
  Context& ctx = Context::Current();
  Icons().downloading.erase(image);
  std::string why = result.error;
  DecodedIcon icon;
  if (Succeeded(result)) icon = DecodeIcon(result.body, &why);
  if (icon.overBudget) co_return;
  if (!icon.picture) {
    // A reply that is not a picture is never cached: the next start tries again.
    ctx.Logger().Write(why);
    ctx.Logger().Warn("the icon " + Printable(image) + " could not be had from " + result.url +
                      " (" + Printable(why) + "); its packs show without it");
    co_return;
  }
  if (!ctx.Files().WriteBytes(cachePath, result.body))
    ctx.Logger().Write("Could not cache icon " + Printable(image));
  Icons().decoded[image] = icon.picture;
  DeliverIcon(image, icon.picture);  // one picture, shared
  ctx.Logger().Write("Load icon " + Printable(image) + " successful");
}

Color ColorOrWhite(const std::string& text, const Category& pack) {
  if (text.empty()) return kWhite;
  if (auto color = ContentLoader::ParseHtmlColor("#" + text)) return *color;
  Context::Current().Logger().Write("Colour '" + Printable(text) + "' of pack " +
                                    Printable(pack.name) + " is not a colour code; using white");
  return kWhite;
}

}  // namespace

std::shared_ptr<void> ContentLoader::ListenForIcons(IconListener listener) {
  auto kept = std::make_shared<IconListener>(std::move(listener));
  Context::Current().State<IconListeners>().listeners.push_back(kept);
  return kept;
}

std::string ContentLoader::CatalogueSource() {
  return Context::Current().State<CatalogueOrigin>().source;
}

std::string ContentLoader::ImageUrl() {
  return Endpoints::ImageUrl();
}

engine::TaskOf<std::optional<ServerResponse>> ContentLoader::LoadContent() {
  ContentCache::ForgetOtherLanguages();
  HttpRequest request;
  request.url = Endpoints::CatalogueUrl(ContentLanguage::Name());
  request.timeoutSeconds = Endpoints::kCatalogueTimeoutSeconds;
  request.maxBodyBytes = kMaxCatalogueBytes;
  WebRequest download(request);
  co_await download.Send();
  HttpResult result = download.Result();
  // No packs written in this language yet: the English ones, rather than none at all.
  if (!Succeeded(result) && ContentLanguage::IsNoContent(result) &&
      ContentLanguage::Name() != ContentLanguage::kFallbackName) {
    ContentLanguage::FallBackToEnglish("content");
    request.url = Endpoints::CatalogueUrl(ContentLanguage::Name());
    WebRequest english(request);
    co_await english.Send();
    result = english.Result();
  }
  if (result.bodyTooLarge) {
    Context::Current().Logger().Write("Content reply refused: " + result.error +
                                      "; keeping the cached catalogue");
  }
  try {
    co_return Succeeded(result) ? FromServer(result) : FromCache(result);
  } catch (const std::exception& e) {
    co_return FailedToParse(e.what());
  }
}

void ContentLoader::LoadIcons(std::vector<Category>& categories) {
  ResourceStore& resources = Context::Current().Resources();
  for (Category& pack : categories) {
    if (IconCache::IsSafeFileName(pack.name)) {
      // Built-in icons are found by pack name; "/" cannot be part of a safe name, so these
      // keys never meet an image name.
      const std::string key = "built-in/" + pack.name;
      if (PictureRef shared = Icons().Find(key)) {
        pack.sprite = std::move(shared);
        continue;
      }
      if (auto bytes = resources.Icon(pack.name)) {
        std::string error;
        DecodedIcon icon = DecodeIcon(*bytes, &error);
        if (icon.overBudget) continue;
        if (icon.picture) {
          Icons().decoded[key] = icon.picture;
          pack.sprite = std::move(icon.picture);
          continue;
        }
        Context::Current().Logger().Write("Built-in icon " + std::string(IconPath) + "/" +
                                          Printable(pack.name) + " does not decode: " + error);
      }
    }
    LoadIconFromServer(pack);
  }
}

void ContentLoader::LoadIconFromServer(Category& cat) {
  Context& ctx = Context::Current();
  std::optional<std::string> path = IconCache::CachePath(cat.image);
  if (!path) {
    ctx.Logger().Write("Pack " + Printable(cat.name) + " has no usable icon name ('" +
                       Printable(cat.image) + "'); it gets no icon");
    return;
  }
  if (PictureRef shared = Icons().Find(cat.image)) {
    cat.sprite = std::move(shared);
    return;
  }
  // Another pack with this icon is waiting for the same download, which reaches every pack
  // with this image.
  if (Icons().downloading.count(cat.image)) return;
  if (ctx.Files().Exists(*path)) {
    std::string error = "the file cannot be read";
    std::error_code ec;
    if (std::filesystem::file_size(*path, ec) > kMaxIconBytes && !ec) {
      error = "larger than " + std::to_string(kMaxIconBytes) + " bytes";
    } else if (auto bytes = ctx.Files().ReadBytes(*path)) {
      DecodedIcon icon = DecodeIcon(*bytes, &error);
      if (icon.overBudget) return;
      if (icon.picture) {
        Icons().decoded[cat.image] = icon.picture;
        cat.sprite = std::move(icon.picture);
        return;
      }
    }
    // A damaged cache file would otherwise hide the icon on every start: download it again.
    ctx.Logger().Write("Cached icon " + Printable(cat.image) + " is unusable (" + error +
                       "); downloading it again");
  }
  Icons().downloading.insert(cat.image);
  engine::Current().Start(DownloadIcon(cat.image, *path));
}

void ContentLoader::ApplyColor(std::vector<Category>& categories) {
  for (Category& pack : categories) {
    pack._color = ColorOrWhite(pack.color, pack);
    pack.colorMain = ColorOrWhite(pack.color_main, pack);
  }
}

std::optional<Color> ContentLoader::ParseHtmlColor(std::string_view code) {
  // The same "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" rule the scene uses for colour texts.
  const std::optional<Color> color = ColorFromHex(code);
  if (!color) return std::nullopt;
  return Color{color->r, color->g, color->b, color->a};
}

}  // namespace quillora
