// The localisation table loaded from any text, over a table already in place. A text that
// does not load leaves the table as it was; one that loads gives exactly its languages and a
// current language among them.
// Input: the table text, then after NULs the fallback language and the remembered one.

#include <string>

#include "fuzz/support/fuzz_support.h"
#include "platform/localization_table.h"
#include "platform/preference_store.h"

namespace {
using namespace quillora;

constexpr std::string_view kStartTable =
    R"({"languages":["English","French"],"terms":{"Game/All players":["All players","Tout le monde"]}})";

std::string Describe(const LocalizationTable& table) {
  std::string text = "current: " + table.CurrentLanguage() + "; languages:";
  for (const auto& language : table.Languages()) text += " [" + language + "]";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto pieces = fuzz::Pieces(fuzz::AsText(data, size), 3);
  const std::string_view json = pieces[0], fallback = pieces[1], remembered = pieces[2];
  MemoryPreferenceStore prefs;
  if (!remembered.empty()) prefs.SetString(LocalizationTable::kLanguageKey, remembered);
  LocalizationTable table(prefs);
  FUZZ_CHECK(table.Load(kStartTable), "the start table does not load");
  const std::string before = Describe(table);

  if (!table.Load(json, fallback)) {
    FUZZ_CHECK(Describe(table) == before, Describe(table));
    FUZZ_CHECK(table.Text("Game/All players", 1) == std::string("Tout le monde"), Describe(table));
    return 0;
  }
  const auto& languages = table.Languages();
  const std::string& current = table.CurrentLanguage();
  if (languages.empty()) {
    FUZZ_CHECK(current.empty(), Describe(table));
  } else {
    FUZZ_CHECK(table.LanguageIndex(current) >= 0, Describe(table));
    if (table.LanguageIndex(remembered) >= 0)
      FUZZ_CHECK(current == remembered, Describe(table));
    else if (table.LanguageIndex(fallback) >= 0)
      FUZZ_CHECK(current == fallback, Describe(table));
    else
      FUZZ_CHECK(current == languages.front(), Describe(table));
  }
  for (int i = -1; i <= static_cast<int>(languages.size()); ++i) table.Text("Game/All players", i);
  for (const auto& language : languages) {
    FUZZ_CHECK(table.SetCurrentLanguage(language), language);
    FUZZ_CHECK(prefs.GetString(LocalizationTable::kLanguageKey) == language, language);
  }
  return 0;
}
