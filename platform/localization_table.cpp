#include "platform/localization_table.h"

#include <cstddef>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/json_depth.h"
#include "platform/preference_store.h"

namespace quillora {

namespace {

using Terms = std::unordered_map<std::string, std::vector<std::string>>;

// The table's own shape read directly: an object of "languages" (strings) and "terms" (arrays
// of strings or nulls), with plain escapes and valid UTF-8. On anything else it gives up and
// the general JSON parser reads the text, so both give the same table; this one is many times
// faster in an unoptimised build, where every context made (every test) reads the table.
class PlainTableReader {
 public:
  explicit PlainTableReader(std::string_view text)
      : _p(text.data()), _end(text.data() + text.size()) {}

  bool Read(std::vector<std::string>& names, Terms& terms) {
    bool haveLanguages = false, haveTerms = false;
    if (!Eat('{')) return false;
    if (!Eat('}')) {
      do {
        std::string key;
        if (!String(key) || !Eat(':')) return false;
        if (key == "languages" && !haveLanguages) {
          haveLanguages = true;
          if (!Eat('[')) return false;
          if (!Eat(']')) {
            do {
              names.emplace_back();
              if (!String(names.back())) return false;
            } while (Eat(','));
            if (!Eat(']')) return false;
          }
        } else if (key == "terms" && !haveTerms) {
          haveTerms = true;
          if (!Eat('{')) return false;
          if (!Eat('}')) {
            do {
              std::string term;
              if (!String(term) || !Eat(':') || !Eat('[')) return false;
              std::vector<std::string> row;
              if (!Eat(']')) {
                do {
                  row.emplace_back();  // a null reads as the empty text
                  if (!Null() && !String(row.back())) return false;
                } while (Eat(','));
                if (!Eat(']')) return false;
              }
              terms[term] = std::move(row);  // a repeated term: the last one counts
            } while (Eat(','));
            if (!Eat('}')) return false;
          }
        } else {
          return false;  // any other member: the general parser decides
        }
      } while (Eat(','));
      if (!Eat('}')) return false;
    }
    Space();
    return _p == _end && haveLanguages && haveTerms;
  }

 private:
  // Raw pointers rather than string_view's operator[]: in an unoptimised build each of those is
  // a call, and this loop is all the reader does.
  void Space() {
    while (_p < _end && (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t')) ++_p;
  }
  bool Eat(char c) {
    Space();
    if (_p >= _end || *_p != c) return false;
    ++_p;
    return true;
  }
  bool Null() {
    Space();
    if (_end - _p < 4 || std::memcmp(_p, "null", 4) != 0) return false;
    _p += 4;
    return true;
  }
  // The byte count of the well-formed UTF-8 sequence at `_p` (2 to 4), or 0.
  size_t Utf8Length() const {
    const auto* u = reinterpret_cast<const unsigned char*>(_p);
    const ptrdiff_t left = _end - _p;
    auto tail = [&](ptrdiff_t k, unsigned low = 0x80, unsigned high = 0xBF) {
      return k < left && u[k] >= low && u[k] <= high;
    };
    const unsigned lead = u[0];
    if (lead >= 0xC2 && lead <= 0xDF) return tail(1) ? 2 : 0;
    if (lead == 0xE0) return tail(1, 0xA0) && tail(2) ? 3 : 0;
    if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF)
      return tail(1) && tail(2) ? 3 : 0;
    if (lead == 0xED) return tail(1, 0x80, 0x9F) && tail(2) ? 3 : 0;
    if (lead == 0xF0) return tail(1, 0x90) && tail(2) && tail(3) ? 4 : 0;
    if (lead >= 0xF1 && lead <= 0xF3) return tail(1) && tail(2) && tail(3) ? 4 : 0;
    if (lead == 0xF4) return tail(1, 0x80, 0x8F) && tail(2) && tail(3) ? 4 : 0;
    return 0;
  }
  bool String(std::string& out) {
    if (!Eat('"')) return false;
    while (_p < _end) {
      const char* run = _p;
      while (run < _end && *run != '"' && *run != '\\' &&
             static_cast<unsigned char>(*run) >= 0x20 && static_cast<unsigned char>(*run) < 0x80)
        ++run;
      out.append(_p, static_cast<size_t>(run - _p));
      _p = run;
      if (_p >= _end) return false;
      const unsigned char c = static_cast<unsigned char>(*_p);
      if (c == '"') {
        ++_p;
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        const size_t length = Utf8Length();
        if (length == 0) return false;
        out.append(_p, length);
        _p += length;
        continue;
      }
      // A backslash: the plain escapes only (code point escapes go to the general parser).
      if (_end - _p < 2) return false;
      switch (_p[1]) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        default:
          return false;
      }
      _p += 2;
    }
    return false;
  }

  const char* _p;
  const char* _end;
};

// The general JSON reader: false when the text is not a table.
bool ReadAnyTable(std::string_view json, std::vector<std::string>& names, Terms& texts) {
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return false;
  auto languages = doc.find("languages");
  auto terms = doc.find("terms");
  if (languages == doc.end() || !languages->is_array()) return false;
  if (terms == doc.end() || !terms->is_object()) return false;
  for (const auto& name : *languages) {
    if (!name.is_string()) return false;
    names.push_back(name.get<std::string>());
  }
  for (const auto& [key, list] : terms->items()) {
    if (!list.is_array()) return false;
    std::vector<std::string>& row = texts[key];
    // A translation not written yet is null in the table; it reads as the empty text.
    for (const auto& text : list) row.push_back(text.is_string() ? text.get<std::string>() : "");
  }
  return true;
}

}  // namespace

bool LocalizationTable::Load(std::string_view json, std::string_view fallback, bool fallbackWins) {
  std::vector<std::string> names;
  Terms texts;
  // The plain reader's shape nests three deep, so only the general parser needs the bound.
  if (!PlainTableReader(json).Read(names, texts)) {
    names.clear();
    texts.clear();
    if (!JsonNestingWithin(json) || !ReadAnyTable(json, names, texts)) return false;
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
