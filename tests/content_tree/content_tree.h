#pragma once
// Test access to the shipped content: the assembled tree the content server serves
// (QUILLORA_CONTENT_ROOT_DIR) and the authored content folder (QUILLORA_CONTENT_DIR).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quillora::testing::content {

using Json = nlohmann::json;
namespace fs = std::filesystem;

inline const char* const kAppCode = "kv";
inline const char* const kAppId = "16";
inline const char* const kPlatforms[] = {"android", "ios"};
inline const char* const kIconFolder = "PartyGame/KavorloCircle";

fs::path TreeRoot();
fs::path SourceRoot();

std::optional<std::string> ReadText(const fs::path& path);
// The parsed file; a discarded value when it is missing or is not JSON.
Json ReadJson(const fs::path& path);

// A language of the localisation table: its name (catalogue path) and its content code
// (challenge path, the term "Settings/languageomxcontent").
struct Language {
  std::string name;
  std::string code;
  int index = 0;  // position in the table
};
// Every language of the table, in its order.
std::vector<Language> UiLanguages();
// The languages of the table the content is written in (the catalogue's "languages"): the app
// plays the others with the English cards.
std::vector<Language> Languages();

fs::path CataloguePath(const Language& language, const std::string& platform);
fs::path ChallengesFolder(const Language& language);

// One served challenge file of the tree.
struct ChallengeFile {
  Language language;
  int mainCategory = 0;
  Json body;
};
// Every file below v2/challenges/kv/<code>/ for every language of the table.
std::vector<ChallengeFile> ServedChallengeFiles();

}  // namespace quillora::testing::content
