#include "platform/context.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/assets.h"
#include "platform/text/percent_encoding.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/browser_preference_store.h"
#include "platform/web/page.h"
#else
#include "platform/sqlite_preference_store.h"
#endif

namespace quillora {
namespace {
// The installed context. A plain pointer, never destroyed itself: code that runs while the
// process shuts down (the destructor of some other static object) may still uninstall the
// context, whatever order the statics are destroyed in.
Context* installed = nullptr;

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/quillora";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/quillora";
  return "./quillora-data";
}

// "file://" + the folder, with every byte that a URL path cannot carry as it is (spaces, "%",
// "?", "#", ...) percent-encoded, so any folder name gives a URL that names that folder.
std::string FileUrl(std::string_view folder) {
  return "file://" + text::PercentEncode(folder, text::Slash::Keep);
}

// Fills what the settings leave empty: the assets and data folders, the content root, which
// defaults to the assembled content tree in the assets (the paths the content server serves),
// so the app runs with no server at all, and the icon root, which defaults to the content root.
AppSettings Completed(AppSettings settings) {
  settings.assetsDir = FindAssetsRoot(settings.assetsDir);
  if (settings.contentDir.empty()) settings.contentDir = settings.assetsDir + "/data";
  if (settings.dataDir.empty()) settings.dataDir = DefaultDataDir();
  std::error_code ec;
  const auto tree = std::filesystem::weakly_canonical(settings.assetsDir + "/content-root", ec);
  std::string treeUrl = FileUrl(ec ? settings.assetsDir + "/content-root" : tree.string());
#ifdef __EMSCRIPTEN__
  // The page's host serves the content tree beside the page itself; the module's files hold
  // only the first screens' assets.
  if (std::string served = web::PageUrl("content-root"); !served.empty())
    treeUrl = std::move(served);
#endif
  if (settings.contentRoot.empty()) settings.contentRoot = treeUrl;
  if (settings.iconRoot.empty()) settings.iconRoot = settings.contentRoot;
  return settings;
}

// The data folder, made when missing; a folder that cannot keep files is said at once, before
// the services that keep their files there say what they do instead.
FileSystem OpenDataFolder(const std::string& folder, Log& log) {
  FileSystem files(folder);
  if (auto problem = files.DataFolderProblem())
    log.Warn("the data folder " + files.DataFolder() + " cannot be used (" + *problem +
             "): preferences, cached content and analytics last only for this run");
  return files;
}

// The preference store this build ships with: the SQLite file in the data folder, or in the
// web edition the page's storage.
std::unique_ptr<PreferenceStore> DefaultPrefs(const FileSystem& files, Log& log) {
#ifdef __EMSCRIPTEN__
  (void)files;
  return std::make_unique<BrowserPreferenceStore>(&log);
#else
  return std::make_unique<SqlitePreferenceStore>(
      files.DataFolder() + "/" + SqlitePreferenceStore::kFileName, &log);
#endif
}

// Echo is set before any service is made, so what they log while starting reaches stderr too.
Log MakeLog(bool echo) {
  Log log;
  log.SetEcho(echo);
  return log;
}
}  // namespace

Context::Context(Parts parts)
    : _settings(Completed(std::move(parts.settings))),
      _log(MakeLog(_settings.echoLog)),
      _random(_settings.seed ? *_settings.seed : Random::SeedFromOs()),
      _files(OpenDataFolder(_settings.dataDir, _log)),
      _localization(*(_prefs = parts.prefs ? std::move(parts.prefs) : DefaultPrefs(_files, _log))),
      _resources(_settings.contentDir),
      _device(parts.device ? std::move(parts.device)
                           : std::make_unique<DesktopDevice>(_log, _settings.appVersion)) {
  if (auto table = _resources.File("localization.json")) {
    if (!_localization.Load(*table, _settings.language, _settings.languageAsked))
      _log.Warn("the localisation table " + _resources.Root() +
                "/localization.json could not be read (not an object of \"languages\" and "
                "\"terms\"): the app shows no texts");
  } else {
    _log.Warn("no localisation table in " + _resources.Root() + ": the app shows no texts");
  }
}

Context::~Context() {
  // Shared state may use the services in its destructor: destroy it first, newest first.
  while (!_states.empty()) _states.pop_back();
}

Context& Context::Current() {
  if (!installed) {
    // A facade used before start-up (or after shutdown) is a programming error; say which.
    std::fputs("quillora: Context::Current() called with no context installed\n", stderr);
    std::abort();
  }
  return *installed;
}
bool Context::HasCurrent() {
  return installed != nullptr;
}
void Context::Install(std::unique_ptr<Context> context) {
  // The old context goes first, so two are never alive at once.
  Uninstall();
  installed = context.release();
}
void Context::Uninstall() {
  delete std::exchange(installed, nullptr);
}

}  // namespace quillora
