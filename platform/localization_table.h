#pragma once
// The localisation table: term texts per enabled language, the enabled language names in
// table order, and the current language (a name such as "English"), remembered across runs
// through the preference store. The table ships as JSON in content/:
//   {"languages": ["English", "French"],
//    "terms": {"Game/All players": ["All players", "Tout le monde"], ...}}
// where each term's list holds one text per language, in the order of "languages".

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillora {

class PreferenceStore;

class LocalizationTable {
 public:
  // The preference key that remembers the current language.
  static constexpr const char* kLanguageKey = "Localization_CurrentLanguage";

  explicit LocalizationTable(PreferenceStore& prefs) : _prefs(prefs) {}

  // Replaces the table with the parsed JSON; false (and the table unchanged) on a parse error.
  // The current language becomes the remembered one when it is enabled, else `fallback` when
  // enabled, else the first enabled language. With `fallbackWins` (a language asked for this
  // run) `fallback` comes first, and the remembered language stays remembered.
  bool Load(std::string_view json, std::string_view fallback = "English",
            bool fallbackWins = false);

  const std::vector<std::string>& Languages() const { return _languages; }
  // Position of `name` among the enabled languages, or -1.
  int LanguageIndex(std::string_view name) const;
  const std::string& CurrentLanguage() const { return _current; }
  // Switches and remembers the language; false when it is not enabled.
  bool SetCurrentLanguage(std::string_view name);

  bool HasTerm(std::string_view key) const;
  // The term's text in the language at `languageIndex`; nullopt when the term or that
  // language's entry is missing.
  std::optional<std::string> Text(std::string_view key, int languageIndex) const;
  // Adds or replaces one term (tests and generated content).
  void SetTerm(std::string key, std::vector<std::string> texts);

 private:
  PreferenceStore& _prefs;
  std::vector<std::string> _languages;
  std::unordered_map<std::string, std::vector<std::string>> _terms;
  std::string _current;
};

}  // namespace quillora
