/*
 * Locates and loads the content under test. Path builders join two compile-time roots with
 * version, application and language parts, and the readers turn files into text or JSON. Languages
 * come from the localisation table, are narrowed to those the catalogue lists, and then drive the
 * walk over the challenge folders. Nothing is cached, so each call reads the disk again.
 */
#include "tests/content_tree/content_tree.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

namespace quillora::testing::content {

fs::path TreeRoot() {
  return QUILLORA_CONTENT_ROOT_DIR;
}
fs::path SourceRoot() {
  return QUILLORA_CONTENT_DIR;
}

// An empty file gives an empty string; nullopt means it could not be opened. Binary mode keeps
// line endings as stored.
std::optional<std::string> ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

Json ReadJson(const fs::path& path) {
  auto text = ReadText(path);
  if (!text) return Json(Json::value_t::discarded);
  return Json::parse(*text, nullptr, false);
}

std::vector<Language> UiLanguages() {
  std::vector<Language> out;
  const Json table = ReadJson(SourceRoot() / "localization.json");
  if (!table.is_object() || !table.contains("languages")) return out;
  // The table is const, so operator[] cannot add a missing key: "terms" must exist whenever
  // "languages" does. Without the code term, every language keeps an empty code.
  const Json codes = table["terms"].value("Settings/languageomxcontent", Json::array());
  for (size_t i = 0; i < table["languages"].size(); ++i) {
    Language language;
    language.name = table["languages"][i].get<std::string>();
    language.index = static_cast<int>(i);
    if (i < codes.size() && codes[i].is_string()) language.code = codes[i].get<std::string>();
    out.push_back(language);
  }
  return out;
}

std::vector<Language> Languages() {
  const Json catalogue = ReadJson(SourceRoot() / "catalogue.json");
  std::set<std::string> served;
  if (catalogue.is_object() && catalogue.value("languages", Json()).is_array())
    for (const Json& entry : catalogue["languages"])
      if (entry.is_object() && entry.value("name", Json()).is_string())
        served.insert(entry["name"].get<std::string>());
  std::vector<Language> out = UiLanguages();
  // Erasing keeps the order and each index still refers to the full table: dropping the second of
  // three languages leaves indexes 0 and 2.
  std::erase_if(out, [&](const Language& language) { return !served.count(language.name); });
  return out;
}

fs::path CataloguePath(const Language& language, const std::string& platform) {
  return TreeRoot() / "v2" / "categories" / kAppCode / language.name / kAppId / platform /
         std::to_string(QUILLORA_BUILD_NUMBER);
}

fs::path ChallengesFolder(const Language& language) {
  return TreeRoot() / "v2" / "challenges" / kAppCode / language.code;
}

std::vector<ChallengeFile> ServedChallengeFiles() {
  std::vector<ChallengeFile> out;
  for (const Language& language : Languages()) {
    const fs::path folder = ChallengesFolder(language);
    // With an empty code the path would name the parent that holds the language folders, not a
    // folder of challenge files.
    if (language.code.empty() || !fs::is_directory(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      ChallengeFile file;
      file.language = language;
      // std::stoi stops at the first non-digit, so "12.json" would give 12; a name that does not
      // start with a number throws.
      file.mainCategory = std::stoi(entry.path().filename().string());
      file.body = ReadJson(entry.path());
      out.push_back(std::move(file));
    }
  }
  // Directory iteration has no specified order, so sorting by table position and then pack number
  // makes failures appear in the same order everywhere.
  std::sort(out.begin(), out.end(), [](const ChallengeFile& a, const ChallengeFile& b) {
    return std::tie(a.language.index, a.mainCategory) < std::tie(b.language.index, b.mainCategory);
  });
  return out;
}

}  // namespace quillora::testing::content
