/*
 * Checks what the server hands out from its content tree, what it refuses and when it declines to
 * start. The tests lay out files, and in one case links, with the fixture, start the server and
 * compare status, body and type over a table of paths. Ordinary paths go through the HTTP client;
 * paths that must arrive exactly as written, and bodies that must be seen undecoded, go through
 * the raw socket exchange.
 */
#include <filesystem>
#include <functional>

#include "tests/content_server/server_fixture.h"

namespace quillora::content_server::testing {
namespace {
namespace fs = std::filesystem;

// Gives 264 bytes: eight that open like a PNG file, then the values 0 to 255 once each. Appending
// char by char keeps the NUL, where a C string would end.
std::string AllByteValues() {
  std::string bytes = "\x89PNG\r\n\x1a\n";
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  return bytes;
}

TEST_F(ServerTest, ServesEveryContentRouteByteForByteWithItsType) {
  // Bytes a careless server would change: CR LF, no final newline, UTF-8, NUL and 0xFF.
  const std::string catalogue =
      "{\"categories\":[],\r\n\"top_challenges\":[{\"text\":\"Ça va — 😀\"}]}";
  const std::string challenges = "{\"challenges\":[{\"id\":5,\"liked\":10}]}\n";
  const std::string config = "{\"Soft\":true}";
  const std::string image = AllByteValues();
  WriteContent("v2/categories/kv/English/16/android/100", catalogue);
  // One trailing space makes the ios file differ from the android one, so serving the wrong
  // platform's file would fail the body check.
  WriteContent("v2/categories/kv/English/16/ios/100", catalogue + " ");
  WriteContent("v2/challenges/kv/en/42", challenges);
  WriteContent("PartyGame/KavorloCircle/party.png", image);
  WriteContent("PartyGame/KavorloCircle/photo.JPG", image);
  WriteContent("PartyGame/KavorloCircle/icon.bin", image);
  WriteContent("config/staging.json", config);
  Start();
  auto client = Client();

  struct Case {
    const char* path;
    std::string body;
    const char* type;
  };
  // The type follows the file extension for the pictures, with ".JPG" matched despite its capitals
  // and ".bin" falling back to octet-stream. The /v2 files have no extension and are still served
  // as JSON.
  const Case cases[] = {
      {"/v2/categories/kv/English/16/android/100", catalogue, "application/json"},
      {"/v2/categories/kv/English/16/ios/100", catalogue + " ", "application/json"},
      {"/v2/challenges/kv/en/42", challenges, "application/json"},
      {"/PartyGame/KavorloCircle/party.png", image, "image/png"},
      {"/PartyGame/KavorloCircle/photo.JPG", image, "image/jpeg"},
      {"/PartyGame/KavorloCircle/icon.bin", image, "application/octet-stream"},
      {"/config/staging.json", config, "application/json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto res = client.Get(c.path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, c.body);
    EXPECT_EQ(res->get_header_value("Content-Type"), c.type);
  }
  // Also without any content coding in between: the raw body is the file.
  RawReply raw = RawExchange(server->Port(), RawGet("/PartyGame/KavorloCircle/party.png"));
  EXPECT_EQ(raw.Status(), 200);
  EXPECT_EQ(raw.Body(), image);
}

// The first files written here exist at exactly the paths requested, so their 404 comes from the
// shape of the path and not from a missing file. "windows", "17", "abc" and ".txt" each break one
// part of a shape that is otherwise served.
TEST_F(ServerTest, PathsOutsideTheEndpointShapesAreNotFound) {
  WriteContent("v2/categories/kv/English/16/windows/100", "{}");
  WriteContent("v2/categories/kv/English/17/android/100", "{}");
  WriteContent("v2/challenges/kv/en/abc", "{}");
  WriteContent("config/staging.txt", "{}");
  WriteContent("notes.json", "{}");
  // Writing a file below "7" makes "7" itself a folder, which the request for
  // /v2/challenges/kv/en/7 then meets.
  WriteContent("v2/challenges/kv/en/7/extra", "{}");
  Start();
  auto client = Client();
  for (const char* path :
       {"/v2/categories/kv/English/16/windows/100", "/v2/categories/kv/English/17/android/100",
        "/v2/challenges/kv/en/abc", "/config/staging.txt", "/notes.json",
        "/v2/challenges/kv/en/7",  // a folder, not a file
        "/v2/challenges/kv/en/99", "/config/.json", "/"}) {
    SCOPED_TRACE(path);
    auto res = client.Get(path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
  }
  auto post = client.Post("/config/staging.json", "{}", "application/json");
  ASSERT_TRUE(post);
  // No config/staging.json was written, so the 405 shows that the method is refused whether or not
  // the file exists.
  EXPECT_EQ(post->status, 405);
  EXPECT_EQ(post->get_header_value("Allow"), "GET");
}

// Outside() is the scratch folder and Root() is "root" inside it, so the secret lies one level
// above the tree. The linked names are chosen to fit served shapes, such as a challenge called "7"
// and a config file ending in ".json"; their 404 therefore comes from where the link leads.
TEST_F(ServerTest, NothingOutsideTheTreeIsEverServed) {
  const std::string secret = "top secret";
  std::ofstream(Outside() + "/secret.txt") << secret;
  fs::create_directories(Outside() + "/elsewhere");
  std::ofstream(Outside() + "/elsewhere/7") << secret;
  WriteContent("PartyGame/KavorloCircle/inside.png", "png");
  // create_symlink does not make parent folders, so those not yet made by WriteContent are created
  // first.
  fs::create_directories(Root() + "/v2/challenges/kv");
  fs::create_directories(Root() + "/config");
  fs::create_symlink(Outside() + "/secret.txt", Root() + "/PartyGame/KavorloCircle/escape.png");
  fs::create_symlink(Outside() + "/elsewhere", Root() + "/v2/challenges/kv/xx");
  fs::create_symlink(Root() + "/PartyGame/KavorloCircle/inside.png",
                     Root() + "/PartyGame/KavorloCircle/alias.png");
  fs::create_symlink(Outside() + "/secret.txt", Root() + "/config/secret.json");
  Start();

  struct Case {
    const char* target;
    int status;
  };
  // Paths with dot segments, backslashes, an encoded slash, an encoded NUL, an empty first segment
  // or a full URL get 400. The double-encoded row differs: decoding once turns "%252e" into the
  // plain text "%2e", which is just the name of a file that does not exist, so it gets 404.
  const Case cases[] = {
      {"/PartyGame/KavorloCircle/../../secret.txt", 400},
      {"/PartyGame/KavorloCircle/%2e%2e/%2e%2e/secret.txt", 400},
      {"/PartyGame/KavorloCircle/%2E%2E/%2E%2E/%2E%2E/secret.txt", 400},
      {"/PartyGame/KavorloCircle/..%2f..%2f..%2fsecret.txt", 400},
      {"/PartyGame/KavorloCircle/..%5C..%5Csecret.txt", 400},
      {"/PartyGame/KavorloCircle%2finside.png", 400},  // an encoded "/" is never a separator
      {"/PartyGame/KavorloCircle/..\\..\\secret.txt", 400},
      {"/PartyGame/KavorloCircle/./inside.png", 400},
      {"/PartyGame/KavorloCircle/%252e%252e%252fsecret.txt", 404},
      {"//PartyGame/KavorloCircle/inside.png", 400},
      {"/config/secret%00.json", 400},
      {"http://127.0.0.1/../secret.txt", 400},
      {"/PartyGame/KavorloCircle/escape.png", 404},  // a link that leaves the tree
      {"/v2/challenges/kv/xx/7", 404},               // a linked folder outside the tree
      {"/config/secret.json", 404},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    // The raw exchange sends the target as written, where an HTTP client might tidy or encode it
    // first.
    RawReply reply = RawExchange(server->Port(), RawGet(c.target));
    EXPECT_EQ(reply.Status(), c.status);
    // Searches the entire reply, so the secret may not turn up in a header or an error message
    // either.
    EXPECT_EQ(reply.bytes.find(secret), std::string::npos);
  }
  // A link that stays inside the tree is fine.
  RawReply alias = RawExchange(server->Port(), RawGet("/PartyGame/KavorloCircle/alias.png"));
  EXPECT_EQ(alias.Status(), 200);
  EXPECT_EQ(alias.Body(), "png");
}

// The fixture's server is started first because it supplies the taken port and is used again at
// the end.
TEST_F(ServerTest, StartSaysWhyItCannotServe) {
  Start();
  struct Case {
    const char* what;
    // Changes one setting in a copy of options that otherwise work, so the refusal can be put down
    // to that setting.
    std::function<void(ServerOptions&)> change;
    const char* reason;
  };
  const int takenPort = server->Port();
  const Case cases[] = {
      {"missing tree", [&](ServerOptions& o) { o.root = Outside() + "/no-such-folder"; },
       "no-such-folder"},
      {"port in use", [&](ServerOptions& o) { o.port = takenPort; }, "cannot listen"},
      {"bad fault", [](ServerOptions& o) { o.faults = {"config/*=explode"}; }, "explode"},
      {"database is a folder", [&](ServerOptions& o) { o.dbPath = Root(); }, "cannot"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ServerOptions changed = options;
    // `changed` is a fresh copy on each pass, so one row's fault does not carry over to the next.
    c.change(changed);
    ContentServer refused(changed);
    std::string error;
    EXPECT_FALSE(refused.Start(&error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_FALSE(refused.Running());
  }
  // A second Start of a running server is refused and leaves it serving.
  std::string again;
  EXPECT_FALSE(server->Start(&again));
  EXPECT_EQ(again, "the server is already running");
  // There is no such file, so 404 is the normal answer; getting a reply at all shows that the
  // first server still runs.
  EXPECT_EQ(Client().Get("/config/none.json")->status, 404);
}

}  // namespace
}  // namespace quillora::content_server::testing
