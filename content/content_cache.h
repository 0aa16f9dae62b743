#pragma once
// The content caches of the data folder hold one language at a time: the catalogue
// ("Content.json"), the packs' challenges ("challenges_" + number + ".json") and the older
// files a language change removes ("Categories.json", "Chalenges.json", "LoaderBackup.json")
// are all of the language of the start that wrote them, which is remembered under
// "ContentCacheLanguage". A start in another language (chosen in the game, or asked for on the
// command line) removes them before it loads anything, so a start without a connection never
// mixes the cards of an earlier language into the current one; it has no cache instead.

#include <string_view>

namespace quillora::ContentCache {

inline constexpr std::string_view kLanguageKey = "ContentCacheLanguage";
// The older cache files removed with the others.
inline constexpr std::string_view kOlderFiles[] = {"Categories.json", "Chalenges.json",
                                                   "LoaderBackup.json"};

// Removes the caches when they were written in another language than the current one and
// remembers the current one. Caches of an unknown language (none remembered) are kept.
void ForgetOtherLanguages();

// False when caches of another language are still there (they could not be removed): this run
// then uses no cache.
bool Usable();

}  // namespace quillora::ContentCache
