/*
 * Answers which language the catalogue and challenge requests use, from one flag kept in the
 * current Context. While the flag is unset, the name and the code are looked up from the player's
 * language at each call. FallBackToEnglish sets it, after which both are English, and nothing here
 * clears it again. IsNoContent only classifies a result and leaves the flag alone.
 */
#include "content/content_language.h"

#include <filesystem>

#include "platform/context.h"
#include "platform/http/file_url.h"
#include "platform/http/http_result.h"
#include "storage/text_lookup.h"

namespace quillora::ContentLanguage {
namespace {

struct State {
  bool fellBack = false;
};
State& S() {
  return Context::Current().State<State>();
}

}  // namespace

std::string Name() {
  if (S().fellBack) return std::string(kFallbackName);
  return Context::Current().Localization().CurrentLanguage();
}

std::string Code() {
  if (S().fellBack) return std::string(kFallbackCode);
  std::string code = TextLookup::GetText("Settings/languageomxcontent");
  return code.empty() ? std::string(kFallbackCode) : code;
}

bool FellBack() {
  return S().fellBack;
}

bool IsNoContent(const HttpResult& result) {
  if (result.status == 404) return true;
  // Under other addresses a network error is a failing connection, which says nothing about the
  // content.
  if (!result.networkError || !IsFileUrl(result.url)) return false;
  std::optional<std::string> path = FileUrlPath(result.url);
  std::error_code ec;
  return path && !std::filesystem::exists(*path, ec);
}

void FallBackToEnglish(std::string_view what) {
  State& state = S();
  if (state.fellBack) return;
  state.fellBack = true;
  // Name() already answers English here, so the player's language is read from the localization
  // itself.
  const std::string language = Context::Current().Localization().CurrentLanguage();
  Context::Current().Logger().Write("Content", "No " + std::string(what) + " in " + language +
                                                   ": the packs and the cards come in English");
}

}  // namespace quillora::ContentLanguage
