/*
 * Builds catalogue, challenge and picture bytes for tests and runs the app against a local content
 * server that reads them from a temporary folder. Set-up creates the folders, then the server,
 * then the context, because the context's settings take their roots from the server's address.
 * Tests write files into the served tree, start a load and drive engine frames from the test's own
 * thread until a condition holds. A restart of the server or the context reuses the same folders,
 * so what was served or cached before is still there.
 */
#include "tests/content/content_fixture.h"

#include <stb_image_write.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "net/http_host.h"
#include "tests/support/test_context.h"

namespace quillora::testing {
namespace fs = std::filesystem;

// Joins the text by hand and escapes nothing, so a name or image holding a quote or backslash must
// arrive already escaped for JSON. The description mixes raw UTF-8 letters with one JSON escape,
// which a parse and re-serialise would not reproduce byte for byte.
std::string CatalogueJson(const std::vector<PackSpec>& packs, int topChallenges) {
  std::string text = "{ \"categories\" : [";
  for (size_t i = 0; i < packs.size(); ++i) {
    const PackSpec& p = packs[i];
    if (i) text += ",\n  ";
    text += "{\"id\": " + std::to_string(p.number) + ", \"name\": \"" + p.name +
            "\", \"image\": \"" + p.image + "\", \"color\": \"" + p.color +
            "\", \"color_main\": \"" + p.colorMain +
            "\", \"free\": " + (p.free ? "true" : "false") +
            ", \"main_category\": " + std::to_string(p.number) +
            ", \"description\": \"Caf\u00e9 \\u00e9t\u00e9\"}";
  }
  text += "],\n \"top_challenges\": [";
  for (int i = 0; i < topChallenges; ++i) {
    if (i) text += ", ";
    text +=
        "{\"id\": " + std::to_string(900 + i) + ", \"text\": \"Backup " + std::to_string(i) + "\"}";
  }
  return text + "] }\n";
}

std::string ChallengesJson(const std::vector<int>& ids) {
  std::string text = "{\"challenges\": [";
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i) text += ", ";
    text += "{\"id\": " + std::to_string(ids[i]) + ", \"text\": \"Challenge " +
            std::to_string(ids[i]) + " for {Player1}\", \"type_id\": 1}";
  }
  return text + "]}";
}

std::vector<uint8_t> PngBytes(int width, int height) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width * height * 4));
  // The cast keeps the low eight bits, so the pattern wraps: index 7 gives 259, stored as 3. The
  // same size therefore gives the same picture each time.
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 37);
  std::vector<uint8_t> png;
  // The encoder hands its output to the callback, which appends it to the vector passed as the
  // context pointer.
  stbi_write_png_to_func(
      [](void* out, void* data, int size) {
        auto* bytes = static_cast<uint8_t*>(data);
        static_cast<std::vector<uint8_t>*>(out)->insert(
            static_cast<std::vector<uint8_t>*>(out)->end(), bytes, bytes + size);
      },
      &png, width, height, 4, rgba.data(), width * 4);
  return png;
}

void ContentServerTest::SetUp() {
  _scratch = std::make_unique<TempFolder>();
  _dataDir = _scratch->Path() + "/a/b/data";
  _treeRoot = _scratch->Path() + "/served";
  fs::create_directories(_dataDir);
  fs::create_directories(_treeRoot);
  StartServer();
  InstallContext();
}

// Taken down in reverse order: the context goes while its server still exists, and the folder goes
// last because both keep files in it.
void ContentServerTest::TearDown() {
  Context::Uninstall();
  _server.reset();
  _scratch.reset();
}

Context& ContentServerTest::InstallContext() {
  Context::Parts parts;
  AppSettings& s = parts.settings;
  s.dataDir = _dataDir;
  s.seed = 12345;
  s.contentRoot = _server->BaseUrl();
  s.iconRoot = _server->BaseUrl();
  s.analyticsCollector = "";
  Configure(s);
  if (!DurablePrefs()) parts.prefs = std::make_unique<MemoryPreferenceStore>();
  // The new context is built as an argument, before Install is entered. Installing null first
  // keeps the old one from still being installed over the same data folder at that moment.
  Context::Install(nullptr);
  Context::Install(std::make_unique<Context>(std::move(parts)));
  Context& context = Context::Current();
  engine::Current();  // made first, as the app does, so it outlives every owner of steps
  // A small table stands in when the loaded one lacks this term, pairing English with "en" and
  // French with "fr".
  if (!context.Localization().HasTerm("Settings/languageomxcontent")) {
    const std::string language = context.Settings().language;
    context.Localization().Load(
        R"({"languages": ["English", "French"],
            "terms": {"Settings/languageomxcontent": ["en", "fr"]}})",
        language);
  }
  return context;
}

void ContentServerTest::Serve(const std::string& relative, const std::string& bytes) {
  fs::path file = fs::path(_treeRoot) / relative;
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

void ContentServerTest::Serve(const std::string& relative, const std::vector<uint8_t>& bytes) {
  Serve(relative, std::string(bytes.begin(), bytes.end()));
}

std::string ContentServerTest::TreeRoot() const {
  return _treeRoot;
}

// Has no leading slash, as Serve needs a relative path; put "/" in front when comparing with
// Requests.
std::string ContentServerTest::CataloguePath(const std::string& language) const {
  return "v2/categories/kv/" + language + "/16/android/" + std::to_string(QUILLORA_BUILD_NUMBER);
}

void ContentServerTest::StartServer() {
  content_server::ServerOptions options;
  options.root = _treeRoot;
  options.port = _server ? _server->Port() : 0;  // a restart keeps the address the app knows
  options.dbPath = _scratch->Path() + "/server.db";
  // The old server goes before its successor takes the same port and database path, but only after
  // its port was read above.
  _server.reset();
  _server = std::make_unique<content_server::ContentServer>(options);
  std::string error;
  // The hold of a stopped port lets its own server back in (both reuse the address), and is
  // let go only once that server listens.
  ASSERT_TRUE(_server->Start(&error)) << error;
  _stoppedPort.reset();
}

// The stopped server object is kept, so StartServer can still ask it for the port. The hold comes
// after Stop, once the port has been given up.
void ContentServerTest::StopServer() {
  const int port = _server->Port();
  _server->Stop();
  _stoppedPort = std::make_unique<PortHold>(port);
  EXPECT_TRUE(_stoppedPort->Held());
}

std::vector<std::string> ContentServerTest::Requests() {
  std::vector<std::string> paths;
  for (const content_server::SeenRequest& seen : _server->SeenRequests())
    paths.push_back("/" + seen.path);
  return paths;
}

int ContentServerTest::CountRequests(const std::string& path) {
  int count = 0;
  for (const std::string& p : Requests()) count += p == path;
  return count;
}

std::set<std::string> ContentServerTest::ScratchFiles() const {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(_scratch->Path())) {
    const std::string relative = fs::relative(entry.path(), _scratch->Path()).string();
    // Both tests are prefix matches, so siblings such as "served.gone" or "server.db-wal" are
    // skipped too.
    if (relative.rfind("served", 0) == 0 || relative.rfind("server.db", 0) == 0) continue;
    if (entry.is_regular_file()) files.insert(relative);
  }
  return files;
}

bool ContentServerTest::RunUntil(const std::function<bool()>& done, double realSeconds) {
  engine::Engine& engine = engine::Current();
  const auto end = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(realSeconds));
  // The condition is checked before the clock, so one that already holds returns true without
  // running a frame, and one met by the last frame still counts after the limit.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    engine.Frame(GameClock::kHeadlessStep);
    // While a request is out, each frame waits a millisecond so the network keeps up with game
    // time; with nothing in flight nothing real can happen between two frames, so they run
    // back to back.
    if (Http::Client().Pending() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The flag is declared before the owner and so outlives it, even when the wait times out. A
// time-out records a failure but lets the test continue.
void ContentServerTest::Await(engine::Task task) {
  bool done = false;
  engine::StepOwner owner;
  owner.Start([&]() -> engine::Task {
    co_await std::move(task);
    done = true;
  });
  EXPECT_TRUE(RunUntil([&] { return done; })) << "the step did not end";
}

// With nothing in flight this returns without running a single frame, so it can't be used to
// advance game time.
void ContentServerTest::Settle() {
  EXPECT_TRUE(RunUntil([] { return Http::Client().Pending() == 0; })) << "requests still in flight";
}

// Replaces files of the same name and leaves others in place, so files served earlier under other
// names remain.
void ContentServerTest::ServeShippedTree() {
  fs::copy(QUILLORA_CONTENT_ROOT_DIR, _treeRoot,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

}  // namespace quillora::testing
