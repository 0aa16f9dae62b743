/*
 * Reads terms from the current context's localisation table, turning the language name into an
 * index first.
 */
#include "storage/text_lookup.h"

#include "platform/context.h"

namespace quillora::TextLookup {

std::string GetText(std::string_view key) {
  Context& ctx = Context::Current();
  const LocalizationTable& table = ctx.Localization();
  std::optional<std::string> text = table.Text(key, table.LanguageIndex(table.CurrentLanguage()));
  if (!text || text->empty()) {
    ctx.Logger().Write("Get Text: Key not found : " + std::string(key));
    return {};
  }
  return std::move(*text);
}

std::string GetTextByLanguage(std::string_view key, std::string_view language) {
  Context& ctx = Context::Current();
  const LocalizationTable& table = ctx.Localization();
  const int index = table.LanguageIndex(language);
  // The language is checked before the key, so when both are unknown only the language is logged.
  if (index < 0) {
    ctx.Logger().Write("Get Text by Language: Language not found");
    return {};
  }
  if (!table.HasTerm(key)) {
    ctx.Logger().Write("Get Text by Language: Key not found");
    return {};
  }
  // A known term without a text in this language gives the empty text and no log line, unlike
  // GetText.
  return table.Text(key, index).value_or(std::string());
}

}  // namespace quillora::TextLookup
