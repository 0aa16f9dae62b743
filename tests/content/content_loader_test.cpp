// The catalogue against the reference server: download and cache, every fallback, the
// time-out, icons (cached, downloaded, hostile names) and pack colours.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

#include "content/content_loader.h"
#include "content/icon_cache.h"
#include "storage/game_data.h"
#include "tests/content/content_fixture.h"
#include "tests/support/test_context.h"
#include "tests/support/test_files.h"

namespace quillora::testing {
namespace {
namespace fs = std::filesystem;
using Models::ServerResponse;

void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

const std::vector<PackSpec> kTwoPacks = {{1, "Classic", "classic.png", true},
                                         {2, "Night", "night.png", false}};
const std::vector<PackSpec> kCachedPacks = {{7, "Cached", "cached.png", true}};

class CatalogueTest : public ContentServerTest {
 protected:
  std::optional<ServerResponse> Load() {
    std::optional<std::optional<ServerResponse>> out = Await(ContentLoader::LoadContent());
    return out ? *out : std::nullopt;
  }
  std::string CacheFile() { return DataFile("Content.json"); }
};

TEST_F(CatalogueTest, DownloadYieldsTheCatalogueAndWritesTheReplyByteForByte) {
  const std::string reply = CatalogueJson(kTwoPacks, 3);
  Serve(CataloguePath(), reply);
  WriteFile(CacheFile(), CatalogueJson(kCachedPacks));  // an older copy is replaced

  std::optional<ServerResponse> catalogue = Load();

  ASSERT_TRUE(catalogue);
  ASSERT_EQ(catalogue->categories.size(), 2u);
  EXPECT_EQ(catalogue->categories[0].name, "Classic");
  EXPECT_EQ(catalogue->top_challenges.size(), 3u);
  EXPECT_EQ(ReadFile(CacheFile()), reply);
  EXPECT_TRUE(log().Has("Content loaded successfully."));
  EXPECT_EQ(CountRequests("/" + CataloguePath()), 1);
}

// Every way the download can fail falls back to the cached copy, which stays as it was.
TEST_F(CatalogueTest, FailedDownloadGivesTheCachedCatalogue) {
  const std::string cached = CatalogueJson(kCachedPacks);
  Serve(CataloguePath(), CatalogueJson(kTwoPacks));
  for (const char* fault : {"status:500", "status:404", "drop", "truncate:10", "down"}) {
    SCOPED_TRACE(fault);
    WriteFile(CacheFile(), cached);
    Server().ClearFaults();
    if (std::string(fault) == "down") {
      StopServer();
    } else {
      ASSERT_TRUE(Server().AddFault(CataloguePath() + "=" + fault));
    }

    std::optional<ServerResponse> catalogue = Load();

    ASSERT_TRUE(catalogue);
    ASSERT_EQ(catalogue->categories.size(), 1u);
    EXPECT_EQ(catalogue->categories[0].name, "Cached");
    EXPECT_EQ(catalogue->categories[0]._color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(ReadFile(CacheFile()), cached);
  }
}

TEST_F(CatalogueTest, FailedDownloadWithoutCacheGivesNothing) {
  StopServer();
  EXPECT_FALSE(Load());
  EXPECT_TRUE(log().Contains("Failed to load content. Error: "));
  EXPECT_FALSE(fs::exists(CacheFile()));
}

TEST_F(CatalogueTest, UnreadableCacheGivesNothing) {
  StopServer();
  WriteFile(CacheFile(), "{\"categories\": [ {\"name\": ");
  EXPECT_FALSE(Load());
  EXPECT_TRUE(log().Contains("Failed to parse content. Error: "));
}

// A reply that does not parse is not replaced by the cache, and the cache survives it.
TEST_F(CatalogueTest, UnparsableReplyWithAGoodCacheGivesNothing) {
  const std::string cached = CatalogueJson(kCachedPacks);
  WriteFile(CacheFile(), cached);
  for (std::string fault : {"garbage:200", "null", "[1,2]", "{\"categories\": 5}"}) {
    SCOPED_TRACE(fault);
    Server().ClearFaults();
    if (fault.rfind("garbage", 0) == 0) {
      ASSERT_TRUE(Server().AddFault(CataloguePath() + "=" + fault));
    } else {
      Serve(CataloguePath(), fault);
    }
    log().Clear();

    EXPECT_FALSE(Load());

    EXPECT_TRUE(log().Contains("Failed to parse content. Error: "));
    EXPECT_EQ(ReadFile(CacheFile()), cached);
  }
}

// A 200 reply that is an object without a list of packs (a server in maintenance) is no
// catalogue: the cache serves and stays as it was; without a cache there is nothing.
TEST_F(CatalogueTest, AnObjectWithoutPacksCountsAsNoCatalogue) {
  const std::string cached = CatalogueJson(kCachedPacks);
  for (const char* reply : {"{}", R"({"error":"maintenance"})", R"({"categories":null})"}) {
    SCOPED_TRACE(reply);
    Serve(CataloguePath(), reply);
    WriteFile(CacheFile(), cached);
    std::optional<ServerResponse> catalogue = Load();
    ASSERT_TRUE(catalogue);
    ASSERT_EQ(catalogue->categories.size(), 1u);
    EXPECT_EQ(catalogue->categories[0].name, "Cached");
    EXPECT_EQ(ReadFile(CacheFile()), cached);
    EXPECT_TRUE(log().Contains("holds no list of packs"));

    fs::remove(CacheFile());
    EXPECT_FALSE(Load());
    EXPECT_FALSE(fs::exists(CacheFile()));
  }
}

// Past the byte bound the reply is refused while it arrives; the cache serves and is kept.
TEST_F(CatalogueTest, ACatalogueOverTheBoundIsRefusedAndTheCacheKept) {
  const std::string cached = CatalogueJson(kCachedPacks);
  WriteFile(CacheFile(), cached);
  std::string huge = CatalogueJson(kTwoPacks);
  huge.insert(huge.size() - 1, std::string(ContentLoader::kMaxCatalogueBytes, ' '));
  Serve(CataloguePath(), huge);
  log().Clear();

  std::optional<ServerResponse> catalogue = Load();

  ASSERT_TRUE(catalogue);
  EXPECT_EQ(catalogue->categories[0].name, "Cached");
  EXPECT_EQ(ReadFile(CacheFile()), cached);
  EXPECT_TRUE(log().Contains("Content reply refused: The reply is larger than 16777216 bytes"));
  // A cache file over the bound is not read either.
  StopServer();
  WriteFile(CacheFile(), huge);
  EXPECT_FALSE(Load());
  EXPECT_TRUE(log().Contains("Content.json is larger than 16777216 bytes"));
}

class SlowCatalogueTest : public CatalogueTest {
  void Configure(AppSettings& s) override { s.timeoutScale = 0.02; }  // 15 s -> 0.3 s
};

TEST_F(SlowCatalogueTest, AReplySlowerThanTheTimeOutFailsAtTheTimeOut) {
  Serve(CataloguePath(), CatalogueJson(kTwoPacks));
  ASSERT_TRUE(Server().AddFault(CataloguePath() + "=delay:4000"));
  WriteFile(CacheFile(), CatalogueJson(kCachedPacks));

  const auto start = std::chrono::steady_clock::now();
  std::optional<ServerResponse> catalogue = Load();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  ASSERT_TRUE(catalogue);
  EXPECT_EQ(catalogue->categories[0].name, "Cached");
  // Not at once (the request was sent and waited for), and long before the reply came.
  EXPECT_GE(seconds, 0.25);
  EXPECT_LT(seconds, 3.0);
}

class IconTest : public CatalogueTest {};

TEST_F(IconTest, DownloadedIconIsCachedByteForByteAndReachesTheStoredPacks) {
  const std::vector<uint8_t> png = PngBytes(3, 2);
  Serve(CataloguePath(), CatalogueJson(kTwoPacks));
  Serve("PartyGame/KavorloCircle/classic.png", png);

  std::optional<ServerResponse> catalogue = Load();
  ASSERT_TRUE(catalogue);
  GameData::Levels() = std::move(catalogue->categories);
  Settle();

  const Models::Category& classic = GameData::Levels()[0];
  ASSERT_TRUE(classic.sprite);
  EXPECT_EQ(classic.sprite->width, 3);
  EXPECT_EQ(classic.sprite->height, 2);
  EXPECT_EQ(classic.sprite->pivotX, 0);
  EXPECT_EQ(classic.sprite->pivotY, 0);
  EXPECT_EQ(ReadFile(DataFile("Icon/classic.png")), std::string(png.begin(), png.end()));
  EXPECT_TRUE(log().Has("Load icon classic.png successful"));
  // The other icon is not on the server: no icon, nothing cached, the catalogue unaffected.
  EXPECT_FALSE(GameData::Levels()[1].sprite);
  EXPECT_FALSE(fs::exists(DataFile("Icon/night.png")));
}

// Many packs with one icon: one download, one decoded picture shared by all of them, and on the
// next start one decode of the cached file for all of them.
TEST_F(IconTest, PacksSharingAnIconShareOnePictureAndOneDownload) {
  std::vector<PackSpec> packs;
  for (int i = 1; i <= 100; ++i) packs.push_back({i, "Pack " + std::to_string(i), "shared.png"});
  Serve(CataloguePath(), CatalogueJson(packs));
  Serve("PartyGame/KavorloCircle/shared.png", PngBytes(6, 6));

  std::optional<ServerResponse> catalogue = Load();
  ASSERT_TRUE(catalogue);
  GameData::Levels() = std::move(catalogue->categories);
  Settle();

  EXPECT_EQ(CountRequests("/PartyGame/KavorloCircle/shared.png"), 1);
  const Picture* first = GameData::Levels()[0].sprite.get();
  ASSERT_TRUE(first);
  for (const Models::Category& pack : GameData::Levels()) EXPECT_EQ(pack.sprite.get(), first);

  // While the picture is held, the next load hands out the same one.
  std::optional<ServerResponse> again = Load();
  ASSERT_TRUE(again);
  for (const Models::Category& pack : again->categories) EXPECT_EQ(pack.sprite.get(), first);

  // Once nobody holds it, the cached file is decoded once for all packs again.
  again.reset();
  GameData::Levels().clear();
  std::optional<ServerResponse> later = Load();
  ASSERT_TRUE(later);
  std::set<const Picture*> pictures;
  for (const Models::Category& pack : later->categories) pictures.insert(pack.sprite.get());
  EXPECT_EQ(pictures.size(), 1u);
  EXPECT_NE(*pictures.begin(), nullptr);
  EXPECT_EQ(CountRequests("/PartyGame/KavorloCircle/shared.png"), 1);
}

// Icons are tiles: a picture larger than a tile is kept at the tile's size (its longer side
// ContentLoader::kIconSide, its shape kept), and packs that name other files holding the same
// bytes share one picture, from the server and from the cache.
TEST_F(IconTest, IconsAreKeptAtTheirTileSizeAndTheSameBytesShareOnePicture) {
  const std::vector<uint8_t> large = PngBytes(1024, 512);
  std::vector<PackSpec> packs;
  for (int i = 1; i <= 3; ++i)
    packs.push_back({i, "Pack " + std::to_string(i), "copy" + std::to_string(i) + ".png"});
  packs.push_back({4, "Cached", "cached.png"});
  Serve(CataloguePath(), CatalogueJson(packs));
  for (int i = 1; i <= 3; ++i)
    Serve("PartyGame/KavorloCircle/copy" + std::to_string(i) + ".png", large);
  WriteFile(DataFile("Icon/cached.png"), std::string(large.begin(), large.end()));

  std::optional<ServerResponse> catalogue = Load();
  ASSERT_TRUE(catalogue);
  GameData::Levels() = std::move(catalogue->categories);
  Settle();

  const PictureRef& first = GameData::Levels()[0].sprite;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->width, ContentLoader::kIconSide);
  EXPECT_EQ(first->height, ContentLoader::kIconSide / 2);
  for (const Models::Category& pack : GameData::Levels())
    EXPECT_EQ(pack.sprite.get(), first.get()) << pack.name;
}

// Every distinct picture counts against one budget; past it the packs show without an icon,
// said once, and a picture already held still serves any pack that names its bytes.
TEST_F(IconTest, DistinctIconsStopAtTheBudgetWithOneLine) {
  const int side = ContentLoader::kIconSide;
  const size_t fits = ContentLoader::kIconBudgetBytes / (static_cast<size_t>(side) * side * 4);
  std::vector<PackSpec> packs;
  const size_t distinct = fits + fits / 4;  // each a little smaller than a tile: some fit more
  for (size_t i = 0; i < distinct; ++i) {
    const std::string name = "icon" + std::to_string(i) + ".png";
    packs.push_back({static_cast<int>(i + 1), "Pack " + std::to_string(i), name});
    // Distinct pictures of about a tile's size (each of its own width and height).
    WriteFile(DataFile("Icon/" + name), [&] {
      const std::vector<uint8_t> png =
          PngBytes(side - static_cast<int>(i % 16), side - static_cast<int>(i / 16));
      return std::string(png.begin(), png.end());
    }());
  }
  packs.push_back({static_cast<int>(distinct + 1), "Same as the first", "again.png"});
  WriteFile(DataFile("Icon/again.png"), ReadFile(DataFile("Icon/icon0.png")));
  Serve(CataloguePath(), CatalogueJson(packs));
  log().Clear();

  std::optional<ServerResponse> catalogue = Load();
  ASSERT_TRUE(catalogue);
  size_t shown = 0, bytes = 0;
  std::set<const Picture*> pictures;
  for (const Models::Category& pack : catalogue->categories)
    if (pack.sprite) {
      ++shown;
      if (pictures.insert(pack.sprite.get()).second)
        bytes += static_cast<size_t>(pack.sprite->width) * pack.sprite->height * 4;
    }
  EXPECT_LE(bytes, ContentLoader::kIconBudgetBytes);
  EXPECT_GE(shown, fits);
  EXPECT_LT(shown, catalogue->categories.size() - 1);
  EXPECT_TRUE(catalogue->categories.back().sprite) << "a held picture is shared past the budget";
  EXPECT_EQ(std::count_if(log().Lines().begin(), log().Lines().end(),
                          [](const std::string& line) { return line.find("budget") != line.npos; }),
            1);
  EXPECT_EQ(CountRequests("/PartyGame/KavorloCircle/icon" + std::to_string(distinct - 1) + ".png"),
            0);
}

TEST_F(IconTest, CachedIconIsUsedWithoutARequest) {
  const std::vector<uint8_t> png = PngBytes(4, 4);
  Serve(CataloguePath(), CatalogueJson({{1, "Classic", "classic.png"}}));
  Serve("PartyGame/KavorloCircle/classic.png", PngBytes(9, 9));
  WriteFile(DataFile("Icon/classic.png"), std::string(png.begin(), png.end()));

  std::optional<ServerResponse> catalogue = Load();
  Settle();

  ASSERT_TRUE(catalogue);
  ASSERT_TRUE(catalogue->categories[0].sprite);  // set before the catalogue is yielded
  EXPECT_EQ(catalogue->categories[0].sprite->width, 4);
  EXPECT_EQ(CountRequests("/PartyGame/KavorloCircle/classic.png"), 0);
}

TEST_F(IconTest, DamagedCachedIconIsDownloadedAgain) {
  const std::vector<uint8_t> png = PngBytes(5, 5);
  Serve(CataloguePath(), CatalogueJson({{1, "Classic", "classic.png"}}));
  Serve("PartyGame/KavorloCircle/classic.png", png);
  WriteFile(DataFile("Icon/classic.png"), "not a picture");

  std::optional<ServerResponse> catalogue = Load();
  ASSERT_TRUE(catalogue);
  GameData::Levels() = std::move(catalogue->categories);
  Settle();

  ASSERT_TRUE(GameData::Levels()[0].sprite);
  EXPECT_EQ(ReadFile(DataFile("Icon/classic.png")), std::string(png.begin(), png.end()));
}

TEST_F(IconTest, AReplyThatIsNotAPictureIsNotCached) {
  Serve(CataloguePath(), CatalogueJson({{1, "Classic", "classic.png"}}));
  Serve("PartyGame/KavorloCircle/classic.png", "<html>not found</html>");

  std::optional<ServerResponse> catalogue = Load();
  ASSERT_TRUE(catalogue);
  GameData::Levels() = std::move(catalogue->categories);
  Settle();

  EXPECT_FALSE(GameData::Levels()[0].sprite);
  EXPECT_FALSE(fs::exists(DataFile("Icon/classic.png")));
}

// A catalogue from the server names the icon files. Here the icon storage is a file:// tree
// and pictures wait wherever a traversing name would lead, both for the cache read and for
// the download; still, no such pack gets an icon and no file changes outside the icon folder.
class HostileIconTest : public IconTest {
  void Configure(AppSettings& s) override { s.iconRoot = "file://" + TreeRoot(); }
};

TEST_F(HostileIconTest, HostileIconNamesTouchNoFileOutsideTheIconFolder) {
  const std::vector<std::string> hostile = {"../../x",   "/etc/passwd", "a/../../b", "..",
                                            "..\\..\\y", "sub/z.png",   "",          "."};
  std::vector<PackSpec> packs;
  for (size_t i = 0; i < hostile.size(); ++i) {
    std::string image;
    for (char c : hostile[i]) image += c == '\\' ? std::string("\\\\") : std::string(1, c);
    packs.push_back({static_cast<int>(100 + i), "Pack" + std::to_string(i), image});
  }
  packs.push_back({200, "Fine", "fine.png"});
  Serve(CataloguePath(), CatalogueJson(packs));
  const std::vector<uint8_t> served = PngBytes(2, 2), planted = PngBytes(6, 6);
  const std::string plantedBytes(planted.begin(), planted.end());
  for (const char* where : {"x", "PartyGame/b", "PartyGame/KavorloCircle/sub/z.png",
                            "PartyGame/KavorloCircle/fine.png"})
    Serve(where, served);
  // Where "../../x" and "a/../../b" lead from the data folder's "Icon" folder (a path through
  // "a/.." resolves only when "a" exists).
  fs::create_directories(DataDir() + "/Icon/a");
  fs::create_directories(TreeRoot() + "/PartyGame/KavorloCircle/a");
  WriteFile(DataDir() + "/../x", plantedBytes);
  WriteFile(DataDir() + "/b", plantedBytes);
  const auto passwd =
      fs::exists("/etc/passwd") ? fs::last_write_time("/etc/passwd") : fs::file_time_type();

  std::optional<ServerResponse> catalogue = Load();
  ASSERT_TRUE(catalogue);
  ASSERT_EQ(catalogue->categories.size(), hostile.size() + 1);
  GameData::Levels() = std::move(catalogue->categories);
  Settle();

  for (size_t i = 0; i < hostile.size(); ++i)
    EXPECT_FALSE(GameData::Levels()[i].sprite) << hostile[i];
  EXPECT_TRUE(GameData::Levels().back().sprite);
  EXPECT_EQ(ScratchFiles(), (std::set<std::string>{"a/b/x", "a/b/data/b", "a/b/data/Content.json",
                                                   "a/b/data/Icon/fine.png"}));
  EXPECT_EQ(ReadFile(DataDir() + "/../x"), plantedBytes);
  EXPECT_EQ(ReadFile(DataDir() + "/b"), plantedBytes);
  if (fs::exists("/etc/passwd")) {
    EXPECT_EQ(fs::last_write_time("/etc/passwd"), passwd);
  }
  EXPECT_TRUE(log().Contains("has no usable icon name"));
}

TEST(IconFileNameTest, OnlyPlainFileNamesAreSafe) {
  for (std::string_view name : {"pack.png", "a b.png", ".hidden", "Été.png", "a:b"})
    EXPECT_TRUE(IconCache::IsSafeFileName(name)) << name;
  const std::vector<std::string_view> unsafe = {
      "", ".", "..", "../x", "a/b", "/abs", "a\\b", "x..y", std::string_view("a\0b", 3)};
  for (std::string_view name : unsafe) EXPECT_FALSE(IconCache::IsSafeFileName(name)) << name;
}

TEST(PackColourTest, ColourTextsBecomeColoursAndEmptyOrMalformedOnesWhite) {
  struct Case {
    std::string text;
    Color expected;
  };
  const Color white = kWhite;
  const std::vector<Case> cases = {
      {"", white},
      {"FF0000", {1, 0, 0, 1}},
      {"00ff0080", {0, 1, 0, 128 / 255.0f}},
      {"00F", {0, 0, 1, 1}},
      {"F008", {1, 0, 0, 136 / 255.0f}},
      {"GG0000", white},
      {"12345", white},
  };
  TempFolder data;
  InstallTestContext(data.Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<Models::Category> packs(1);
    packs[0].color = c.text;
    packs[0].color_main = c.text;
    ContentLoader::ApplyColor(packs);
    EXPECT_EQ(packs[0]._color, c.expected);
    EXPECT_EQ(packs[0].colorMain, c.expected);
  }
  Context::Uninstall();
}

}  // namespace
}  // namespace quillora::testing
