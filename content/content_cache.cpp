/*
 * Removes cached content left by a start in another language and records whether the cache may be
 * used. ForgetOtherLanguages compares the current language with the one stored in the preferences,
 * deletes the files if they differ, and keeps the result in the Context for Usable(). It has to
 * run before Usable() is asked, which otherwise answers the initial true.
 */
#include "content/content_cache.h"

#include <filesystem>
#include <string>

#include "content/content_loader.h"
#include "platform/context.h"

namespace quillora::ContentCache {
namespace {
namespace fs = std::filesystem;

struct CacheState {
  bool usable = true;
};

// "challenges_" + digits + ".json".
bool IsChallengeCache(const std::string& name) {
  constexpr std::string_view prefix = "challenges_", suffix = ".json";
  // The length test demands at least one character between the two parts: "challenges_.json" has
  // 11 + 5 = 16 and is refused, "challenges_7.json" has 17 and passes.
  if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  for (size_t i = prefix.size(); i < name.size() - suffix.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}
}  // namespace

void ForgetOtherLanguages() {
  Context& ctx = Context::Current();
  const std::string current = ctx.Localization().CurrentLanguage();
  const std::string cached = ctx.Prefs().GetString(kLanguageKey);
  bool usable = true;
  // With no language stored yet, nothing is deleted and the current one is simply remembered
  // below.
  if (!cached.empty() && cached != current) {
    const std::string folder = ctx.Files().DataFolder();
    std::vector<std::string> names{std::string(ContentLoader::SaveFileName)};
    for (std::string_view older : kOlderFiles) names.emplace_back(older);
    std::error_code ec;
    // Names are gathered first and deleted afterwards, so the folder does not change while it is
    // being walked. With the error_code, a folder that cannot be read ends the loop instead of
    // throwing, and the fixed names are still tried.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      if (IsChallengeCache(it->path().filename().string()))
        names.push_back(it->path().filename().string());
    for (const std::string& name : names) {
      const std::string path = folder + "/" + name;
      // An absent file is no failure. One failed deletion makes the cache unusable, but the
      // remaining files are still tried.
      if (ctx.Files().Exists(path) && !ctx.Files().Delete(path)) usable = false;
    }
    if (usable) {
      ctx.Logger().Write("Content",
                         "Cached content in " + cached + " removed: this start is in " + current);
    } else {
      ctx.Logger().Warn("the cached content in " + cached + " in " + folder +
                        " could not be removed: this start in " + current + " uses no cache");
    }
  }
  // Remembered once the other language's files are gone, so a start that ends half way
  // removes them again.
  if (usable && cached != current) ctx.Prefs().SetString(kLanguageKey, current);
  ctx.State<CacheState>().usable = usable;
}

bool Usable() {
  return Context::Current().State<CacheState>().usable;
}

}  // namespace quillora::ContentCache
