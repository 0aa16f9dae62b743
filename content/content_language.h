#pragma once
// The language the content (catalogue and challenges) is asked for in. It is the player's
// language until the content server turns out to have no catalogue in it: the app then asks
// for the English content for the rest of the run (and says so once in the log), so a player
// who picked a language the packs are not written in yet still gets cards to play. A single
// pack without challenges in the language gets its English ones (the challenge loader asks).

#include <string>
#include <string_view>

namespace quillora {

struct HttpResult;

namespace ContentLanguage {

inline constexpr std::string_view kFallbackName = "English";
inline constexpr std::string_view kFallbackCode = "en";

// The language name of the catalogue request.
std::string Name();
// The content code of the challenge requests: the term "Settings/languageomxcontent" of the
// player's language, or "en" once the content fell back (or when the term has no text).
std::string Code();
bool FellBack();

// Whether `result` says the server has nothing under that address (HTTP 404, or a missing
// file under a file:// root that holds content of that kind), as opposed to a failing
// connection (a file:// root that is empty or gone is one).
bool IsNoContent(const HttpResult& result);

// From now on the content comes in English; logs why, once per run.
void FallBackToEnglish(std::string_view what);

}  // namespace ContentLanguage
}  // namespace quillora
