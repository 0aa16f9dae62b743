#include "content/content_language.h"

#include <filesystem>

#include "net/endpoints.h"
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
  if (!result.networkError || !IsFileUrl(result.url)) return false;
  const std::optional<std::string> path = FileUrlPath(result.url);
  std::error_code ec;
  if (!path || std::filesystem::exists(*path, ec)) return false;
  // A file:// tree lacks a language only when it holds that kind of content at all: the
  // folder of the request's kind ({root}/v2/categories/kv, {root}/v2/challenges/kv) is there
  // and the language's file in it is not. A tree missing as a whole (a root that is empty or
  // gone) is a server that cannot be reached, and must not send the run to English for good.
  const std::optional<std::string> root = FileUrlPath(Endpoints::ContentRoot());
  if (!root) return false;
  const std::filesystem::path relative =
      std::filesystem::path(*path).lexically_relative(std::filesystem::path(*root));
  std::filesystem::path kind = *root;
  int depth = 0;
  for (const auto& part : relative) {
    if (part == ".." || part == "." || depth == 3) break;
    kind /= part;
    ++depth;
  }
  return depth == 3 && std::filesystem::is_directory(kind, ec);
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
