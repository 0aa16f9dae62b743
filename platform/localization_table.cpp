#include "platform/localization_table.h"

#include <nlohmann/json.hpp>

#include "platform/json_depth.h"
#include "platform/preference_store.h"

namespace quillora {

bool LocalizationTable::Load(std::string_view json, std::string_view fallback, bool fallbackWins) {
  if (!JsonNestingWithin(json)) return false;
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return false;
  auto languages = doc.find("languages");
  auto terms = doc.find("terms");
  if (languages == doc.end() || !languages->is_array()) return false;
  if (terms == doc.end() || !terms->is_object()) return false;

  std::vector<std::string> names;
  for (const auto& name : *languages) {
    if (!name.is_string()) return false;
    names.push_back(name.get<std::string>());
  }
  std::unordered_map<std::string, std::vector<std::string>> texts;
  for (const auto& [key, list] : terms->items()) {
    if (!list.is_array()) return false;
    std::vector<std::string>& row = texts[key];
    // A translation not written yet is null in the table; it reads as the empty text.
    for (const auto& text : list) row.push_back(text.is_string() ? text.get<std::string>() : "");
  }

  _languages = std::move(names);
  _terms = std::move(texts);
  const std::string remembered = _prefs.GetString(kLanguageKey);
  if (fallbackWins && LanguageIndex(fallback) >= 0)
    _current = std::string(fallback);
  else if (LanguageIndex(remembered) >= 0)
    _current = remembered;
  else if (LanguageIndex(fallback) >= 0)
    _current = std::string(fallback);
  else
    _current = _languages.empty() ? std::string() : _languages.front();
  return true;
}

int LocalizationTable::LanguageIndex(std::string_view name) const {
  for (size_t i = 0; i < _languages.size(); ++i)
    if (_languages[i] == name) return static_cast<int>(i);
  return -1;
}

bool LocalizationTable::SetCurrentLanguage(std::string_view name) {
  if (LanguageIndex(name) < 0) return false;
  _current = std::string(name);
  _prefs.SetString(kLanguageKey, name);
  return true;
}

bool LocalizationTable::HasTerm(std::string_view key) const {
  return _terms.count(std::string(key)) != 0;
}

std::optional<std::string> LocalizationTable::Text(std::string_view key, int languageIndex) const {
  auto it = _terms.find(std::string(key));
  if (it == _terms.end() || languageIndex < 0) return std::nullopt;
  const auto& row = it->second;
  if (static_cast<size_t>(languageIndex) >= row.size()) return std::nullopt;
  return row[static_cast<size_t>(languageIndex)];
}

void LocalizationTable::SetTerm(std::string key, std::vector<std::string> texts) {
  _terms[std::move(key)] = std::move(texts);
}

}  // namespace quillora
