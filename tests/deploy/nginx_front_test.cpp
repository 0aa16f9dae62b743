// The shipped nginx front (deploy/nginx/quillora.conf) in front of a content server program:
// the static tree with its compression and cache lifetimes, reviews and analytics passed on
// and stored, nothing else let through, and the app's headless start through it.

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/deploy/deploy_support.h"

namespace quillora::deploy::testing {
namespace {

namespace fs = std::filesystem;

// Builds one whole deployment per test: a folder with a copied content tree and a tiny site, a
// server over that tree, and nginx in front of both. The order in SetUp matters, as the files must
// be readable before nginx serves them and the server's port goes into nginx's configuration.
// Tests use Front for what the outside sees and Direct to look at the server behind it.
class NginxFrontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip or a failed ASSERT in SetUp keeps the test body from running, so the bodies may use
    // server and front without checking them.
    if (auto missing = NginxFront::MissingProgram(); !missing.empty()) GTEST_SKIP() << missing;
    // The tree and a small web site, copied where nginx's workers may read them.
    content = folder.Path() + "/content";
    site = folder.Path() + "/site";
    fs::copy(QUILLORA_CONTENT_ROOT_DIR, content, fs::copy_options::recursive);
    fs::create_directories(site);
    std::ofstream(site + "/index.html") << "<!doctype html><title>Quillora</title>";
    std::ofstream(site + "/quillora.wasm") << std::string(4096, '\0');
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path()))
      fs::permissions(entry.path(),
                      fs::perms::others_read |
                          (entry.is_directory() ? fs::perms::others_exec : fs::perms::none),
                      fs::perm_options::add);
    server = std::make_unique<ServerProcess>(content, folder.Path() + "/state/server.db");
    ASSERT_NE(server->Port(), 0) << server->Output();
    front = std::make_unique<NginxFront>(folder.Path(), content, site,
                                         std::vector<int>{server->Port()});
    ASSERT_NE(front->Port(), 0) << front->Error();
  }

  httplib::Client Front() const { return httplib::Client("127.0.0.1", front->Port()); }
  httplib::Client Direct() const { return httplib::Client("127.0.0.1", server->Port()); }

  // Members are destroyed in reverse order: nginx stops first, then the server, and the folder is
  // removed once neither can still write in it.
  OpenFolder folder;
  std::string content, site;
  std::unique_ptr<ServerProcess> server;
  std::unique_ptr<NginxFront> front;
};

TEST_F(NginxFrontTest, ServesTheTreeCompressedWithItsCacheLifetimes) {
  struct Case {
    std::string path;
    std::string contentType;
    std::string cacheControl;
    bool gzipped;  // asked for with Accept-Encoding: gzip
  };
  const Case cases[] = {
      {"/v2/categories/kv/French/16/android/100", "application/json", "public, max-age=60", true},
      {"/config/production.json", "application/json", "public, max-age=60", true},
      {"/v2/challenges/kv/fr/50", "application/json",
       "public, max-age=3600, stale-while-revalidate=86400", true},
      {"/PartyGame/KavorloCircle/pack_classic.png", "image/png",
       "public, max-age=86400, stale-while-revalidate=604800", false},
      {"/play/", "text/html", "no-cache", false},
      {"/play/quillora.wasm", "application/wasm", "no-cache", true},
  };
  auto client = Front();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto res = client.Get(c.path, {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // rfind at position 0 is a prefix test, so "text/html; charset=utf-8" also counts as
    // text/html.
    EXPECT_EQ(res->get_header_value("Content-Type").rfind(c.contentType, 0), 0u)
        << res->get_header_value("Content-Type");
    EXPECT_EQ(res->get_header_value("Cache-Control"), c.cacheControl);
    // An absent header reads as an empty string, so the png and the index page must come without a
    // Content-Encoding although gzip was offered.
    EXPECT_EQ(res->get_header_value("Content-Encoding"), c.gzipped ? "gzip" : "");
    EXPECT_FALSE(res->get_header_value("ETag").empty());
  }
  // The body is the file's, once decompressed (the client undoes the gzip).
  auto catalogue = client.Get("/v2/categories/kv/English/16/android/100");
  ASSERT_TRUE(catalogue);
  EXPECT_EQ(catalogue->body, ReadAll(content + "/v2/categories/kv/English/16/android/100"));
  // Unknown files, the servers' admin paths and the stored events stay off the front.
  for (const char* path : {"/v2/categories/kv/Klingon/16/android/100", "/admin/faults",
                           "/admin/requests", "/analytics/events", "/", "/play/../content"}) {
    // nginx resolves dot segments before it picks a location, so the last path is looked up as
    // /content. The server itself does answer /analytics/events, as the next test shows, so that
    // 404 is the front's doing.
    SCOPED_TRACE(path);
    auto res = client.Get(path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
  }
}

TEST_F(NginxFrontTest, PassesReviewsAndBatchesOnAndTheyAreStored) {
  auto client = Front();
  const httplib::Headers review = {{"X-HTTP-Method-Override", "POST"},
                                   {"Accept", "application/json"}};
  client.Get("/api/party/review/61/Quillora/great", review);
  // The same review is sent twice and both count, which is why liked is 2 below; the first reply
  // is not looked at.
  auto res = client.Get("/api/party/review/61/Quillora/great", review);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Cache-Control"), "no-store");
  // Parsed values are compared, so key order and spacing in the reply do not matter.
  EXPECT_EQ(nlohmann::json::parse(res->body),
            nlohmann::json({{"id", 61}, {"liked", 2}, {"disliked", 0}}));
  // The server's own errors come through as they are.
  auto wrongApp = client.Get("/api/party/review/61/Other/great", review);
  ASSERT_TRUE(wrongApp);
  EXPECT_EQ(wrongApp->status, 400);

  auto batch = client.Post("/analytics/batch", R"({"events":[{"id":"front-1","name":"Loading"}]})",
                           "application/json");
  ASSERT_TRUE(batch);
  EXPECT_EQ(batch->status, 200);
  EXPECT_EQ(batch->body, R"({"accepted":1,"duplicates":0})");
  // Stored: the server itself, asked directly, has both.
  auto direct = Direct();
  auto events = direct.Get("/analytics/events?name=Loading");
  ASSERT_TRUE(events);
  EXPECT_EQ(events->body, R"({"events":[{"id":"front-1","name":"Loading"}]})");
  // A dislike leaves the likes alone, so liked still being 2 shows that both reviews sent through
  // the front reached this server's counts.
  auto third = direct.Get("/api/party/review/61/Quillora/bad", review);
  ASSERT_TRUE(third);
  EXPECT_EQ(nlohmann::json::parse(third->body)["liked"], 2);
}

TEST_F(NginxFrontTest, TheAppStartsThroughItInEnglishAndFrench) {
  const std::string base = "http://127.0.0.1:" + std::to_string(front->Port());
  for (const std::string language : {"English", "French"}) {
    SCOPED_TRACE(language);
    // Each language gets a data folder of its own, so the French start finds nothing left there by
    // the English one.
    const std::string data = folder.Path() + "/data-" + language;
    fs::create_directories(data);
    AppRun run =
        RunHeadless({"--data-dir", data, "--content-root", base, "--icon-root", base,
                     "--analytics-collector", base + "/analytics/batch", "--language", language},
                    folder.Path());
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    // The expected line holds the front's own address and port, so a catalogue reported from any
    // other source fails here.
    EXPECT_NE(run.out.find("Catalogue live from " + base + "/v2/categories/kv/" + language +
                           "/16/android/100"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Free packs with challenges: 2 of 2"), std::string::npos) << run.out;
  }
  // Every request went through the front: the configuration, both catalogues, the icons and
  // the free packs' challenges, and the start's analytics reached the server's store.
  const std::string log = front->AccessLog();
  for (const char* path : {"GET /config/", "GET /v2/categories/kv/English/16/android/100",
                           "GET /v2/categories/kv/French/16/android/100",
                           "GET /PartyGame/KavorloCircle/pack_classic.png",
                           "GET /v2/challenges/kv/fr/50", "POST /analytics/batch"}) {
    // Each entry may stand anywhere in the log, so the order and number of requests are free, and
    // "GET /config/" matches whichever file below it was asked for.
    EXPECT_NE(log.find(path), std::string::npos) << path << "\n" << log;
  }
  // Asked directly because the front answers 404 for this path.
  auto events = Direct().Get("/analytics/events");
  ASSERT_TRUE(events);
  auto stored = nlohmann::json::parse(events->body)["events"];
  int french = 0, english = 0;
  for (const auto& event : stored) {
    // An event whose parameters lack this key reads as an empty string and counts for neither
    // language.
    const auto language = event["parameters"].value("PlayingLanguage", "");
    // Each comparison adds 1 or 0. Both starts report to the same server, so its one store must
    // hold events of both languages.
    french += language == "French";
    english += language == "English";
  }
  EXPECT_GT(french, 0) << events->body;
  EXPECT_GT(english, 0) << events->body;
}

}  // namespace
}  // namespace quillora::deploy::testing
