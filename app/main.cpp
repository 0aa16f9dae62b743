// Quillora's main program. Today it starts the platform services headless and reports what it
// found; the game screens and the window grow into it.

#include <cstdio>

#include "platform/context.h"

int main(int argc, char** argv) {
  using namespace quillora;
  std::vector<std::string> unknown;
  Context::Parts parts;
  parts.settings = AppSettings::Load(argc, argv, &unknown);
  for (const auto& flag : unknown) std::fprintf(stderr, "quillora: unknown option %s\n", flag.c_str());
  Context::Install(std::make_unique<Context>(std::move(parts)));
  Context& ctx = Context::Current();
  std::printf("Quillora %s (build %d)\n", ctx.Settings().appVersion.c_str(),
              ctx.Settings().buildNumber);
  std::printf("data folder: %s\n", ctx.Files().DataFolder().c_str());
  std::printf("language: %s\n", ctx.Localization().CurrentLanguage().c_str());
  Context::Uninstall();
  return 0;
}
