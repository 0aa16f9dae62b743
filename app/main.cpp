// Quillora's main program. It runs the startup (remote configuration, the content catalogue,
// the free packs' challenges) and reports what it loaded; the exit code is 0 when a catalogue
// was had and non-zero otherwise. There is no window yet, so every start is headless for now;
// --headless will keep this behaviour once the window and the game screens grow into it.

#include <cstdio>

#include "platform/context.h"
#include "platform/relaunch.h"
#include "startup/headless_run.h"

int main(int argc, char** argv) {
  using namespace quillora;
  const std::vector<std::string> args(argv, argv + argc);
  std::vector<std::string> unknown;
  Context::Parts parts;
  parts.settings = AppSettings::Load(argc, argv, &unknown);
  for (const auto& flag : unknown)
    std::fprintf(stderr, "quillora: unknown option %s\n", flag.c_str());
  Context::Install(std::make_unique<Context>(std::move(parts)));
  Context& ctx = Context::Current();
  std::printf("Quillora %s (build %d)\n", ctx.Settings().appVersion.c_str(),
              ctx.Settings().buildNumber);
  std::printf("data folder: %s\n", ctx.Files().DataFolder().c_str());
  std::printf("language: %s\n", ctx.Localization().CurrentLanguage().c_str());
  std::printf("content server: %s\n", ctx.Settings().contentRoot.c_str());
  HeadlessRunOptions options;
  options.maxFrames = ctx.Settings().headlessFrames;
  const int exitCode = RunHeadlessStartup(ctx, stdout, options);
  const bool restart = ctx.Device().RestartRequested();
  Context::Uninstall();
  // A language change ends the app: a desktop start goes on in the new language by itself.
  if (restart) {
    std::string error;
    RelaunchSelf(OwnExecutable(args.front()), args, &error);
    std::fprintf(stderr, "quillora: cannot start again: %s\n", error.c_str());
  }
  return exitCode;
}
