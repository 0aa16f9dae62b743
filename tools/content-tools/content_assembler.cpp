#include "tools/content-tools/content_assembler.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

namespace quillora::contenttools {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// An authoring mistake; the message names the file and the entry.
struct ContentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Language {
  std::string name;  // as the localisation table names it: the catalogue path uses it
  std::string code;  // the content language code: the challenge path uses it
  int number = 0;    // the catalogue's `language` value
};

struct Pack {
  fs::path file;
  Json source;
  int mainCategory = 0;
  bool listed = true;                  // appears in the catalogues
  std::map<std::string, Json> served;  // language code -> {"challenges": [...]}
};

Json ReadJson(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(path.string() + ": cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  try {
    return Json::parse(text.str());
  } catch (const Json::parse_error& e) {
    throw ContentError(path.string() + ": " + e.what());
  }
}

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw ContentError(path.string() + ": cannot be written");
}

const Json& Required(const Json& object, const char* key, const std::string& where) {
  if (!object.is_object() || !object.contains(key))
    throw ContentError(where + ": missing \"" + key + "\"");
  return object.at(key);
}

template <typename T>
T Get(const Json& object, const char* key, const std::string& where) {
  try {
    return Required(object, key, where).get<T>();
  } catch (const Json::exception& e) {
    throw ContentError(where + ": \"" + key + "\" has the wrong type (" + e.what() + ")");
  }
}

template <typename T>
T GetOr(const Json& object, const char* key, T fallback, const std::string& where) {
  if (!object.contains(key)) return fallback;
  return Get<T>(object, key, where);
}

// A localised field is an object from language code to text; nullopt when the field or this
// language's text is absent.
std::optional<std::string> Localised(const Json& object, const char* key, const std::string& code,
                                     const std::string& where) {
  if (!object.contains(key)) return std::nullopt;
  const Json& texts = object.at(key);
  if (!texts.is_object())
    throw ContentError(where + ": \"" + key + "\" must map language codes to texts");
  if (!texts.contains(code)) return std::nullopt;
  if (!texts.at(code).is_string())
    throw ContentError(where + ": \"" + key + "\"." + code + " must be a text");
  return texts.at(code).get<std::string>();
}

// Vote totals the server would have gathered; authored values win. Derived from the id so the
// tree is the same on every build and the cards show a spread of ratings.
int DefaultLiked(int id) {
  return 120 + static_cast<int>((static_cast<int64_t>(id) * 7919) % 1800);
}
int DefaultDisliked(int id) {
  return 10 + static_cast<int>((static_cast<int64_t>(id) * 104729) % 400);
}

// One served challenge record, every field present, in the record's field order.
Json ServedChallenge(const Json& authored, const Json& defaults, int mainCategory,
                     const std::string& text, const std::string& code, const std::string& where) {
  auto field = [&](const char* key) -> const Json* {
    if (authored.contains(key)) return &authored.at(key);
    if (defaults.contains(key)) return &defaults.at(key);
    return nullptr;
  };
  auto intField = [&](const char* key, int fallback) {
    const Json* value = field(key);
    if (!value) return fallback;
    if (!value->is_number_integer())
      throw ContentError(where + ": \"" + key + "\" must be an integer");
    return value->get<int>();
  };
  auto textField = [&](const char* key) {
    const Json* value = field(key);
    if (!value) return std::string();
    if (!value->is_string()) throw ContentError(where + ": \"" + key + "\" must be a text");
    return value->get<std::string>();
  };
  auto boolField = [&](const char* key) {
    const Json* value = field(key);
    if (!value) return false;
    if (!value->is_boolean()) throw ContentError(where + ": \"" + key + "\" must be true or false");
    return value->get<bool>();
  };
  const int id = Get<int>(authored, "id", where);
  Json out;
  out["id"] = id;
  out["main_category"] = mainCategory;
  out["colortemp"] = intField("colortemp", 0);
  out["timer"] = intField("timer", 0);
  out["mode"] = intField("mode", 0);
  out["players_min"] = intField("players_min", 2);
  out["liked"] = intField("liked", DefaultLiked(id));
  out["disliked"] = intField("disliked", DefaultDisliked(id));
  out["point"] = intField("point", 0);
  out["round"] = intField("round", 0);
  out["type_id"] = intField("type_id", 1);
  out["title"] = Localised(authored, "title", code, where).value_or("");
  out["text"] = text;
  out["text_over"] = Localised(authored, "text_over", code, where).value_or("");
  out["tags"] = textField("tags");
  out["is_soft"] = boolField("is_soft");
  return out;
}

// The challenges of `list` in one language: none when no challenge has a text in it, every one
// when all have; a list translated in part is an authoring mistake.
std::optional<Json> ServedChallenges(const Json& list, const Json& defaults, int mainCategory,
                                     const std::string& code, const std::string& where) {
  Json out = Json::array();
  size_t missing = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string at = where + " challenge #" + std::to_string(i + 1);
    auto text = Localised(list[i], "text", code, at);
    if (!text) {
      ++missing;
      continue;
    }
    out.push_back(ServedChallenge(list[i], defaults, mainCategory, *text, code, at));
  }
  if (missing == list.size()) return std::nullopt;
  if (missing > 0)
    throw ContentError(where + ": " + std::to_string(missing) + " challenge(s) lack a \"" + code +
                       "\" text");
  return out;
}

std::vector<Language> ReadLanguages(const Json& catalogue, const std::string& where) {
  std::vector<Language> languages;
  for (const Json& entry : Required(catalogue, "languages", where)) {
    languages.push_back({Get<std::string>(entry, "name", where),
                         Get<std::string>(entry, "code", where), Get<int>(entry, "number", where)});
  }
  if (languages.empty()) throw ContentError(where + ": no languages");
  return languages;
}

std::vector<Pack> ReadPacks(const fs::path& folder, const std::vector<Language>& languages) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<Pack> packs;
  std::map<int, std::string> numbers;  // main_category -> file
  for (const fs::path& file : files) {
    Pack pack;
    pack.file = file;
    pack.source = ReadJson(file);
    const std::string where = file.filename().string();
    pack.mainCategory = Get<int>(pack.source, "main_category", where);
    pack.listed = GetOr<bool>(pack.source, "catalogue", true, where);
    if (auto [other, fresh] = numbers.emplace(pack.mainCategory, where); !fresh)
      throw ContentError(where + ": main_category " + std::to_string(pack.mainCategory) +
                         " is also used by " + other->second);
    const Json defaults = pack.source.value("defaults", Json::object());
    const Json& list = Required(pack.source, "challenges", where);
    if (!list.is_array()) throw ContentError(where + ": \"challenges\" must be a list");
    for (const Language& language : languages) {
      if (auto served = ServedChallenges(list, defaults, pack.mainCategory, language.code, where))
        pack.served[language.code] = Json{{"challenges", std::move(*served)}};
    }
    packs.push_back(std::move(pack));
  }
  return packs;
}

Json ServedCategory(const Pack& pack, const Language& language, int appId) {
  const Json& p = pack.source;
  const std::string where = pack.file.filename().string();
  auto localised = [&](const char* key) {
    auto text = Localised(p, key, language.code, where);
    if (!text)
      throw ContentError(where + ": \"" + key + "\" has no \"" + language.code + "\" text");
    return *text;
  };
  const std::string color = Get<std::string>(p, "color", where);
  Json out;
  out["id"] = Get<int>(p, "id", where);
  out["name"] = localised("name");
  out["description"] = localised("description");
  out["order"] = Get<int>(p, "order", where);
  out["image"] = Get<std::string>(p, "image", where);
  out["color"] = color;
  out["free"] = GetOr<bool>(p, "free", false, where);
  out["visible"] = GetOr<bool>(p, "visible", true, where);
  out["language"] = language.number;
  out["application"] = appId;
  out["main_category"] = pack.mainCategory;
  out["color_main"] = Get<std::string>(p, "color_main", where);
  out["color2"] = GetOr<std::string>(p, "color2", color, where);
  out["iOS"] = GetOr<bool>(p, "iOS", true, where);
  out["android"] = GetOr<bool>(p, "android", true, where);
  out["new"] = GetOr<bool>(p, "new", false, where);
  out["min_build"] = GetOr<int>(p, "min_build", 0, where);
  out["group"] = Get<std::string>(p, "group", where);
  return out;
}

void CopyFolderFiles(const fs::path& from, const fs::path& to, const std::string& extension) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) {
    if (!entry.is_regular_file() || entry.path().extension() != extension) continue;
    fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing);
  }
}

void Assemble(const AssembleOptions& options) {
  const fs::path& src = options.sourceDir;
  const fs::path& out = options.outDir;
  const Json catalogue = ReadJson(src / "catalogue.json");
  const std::string where = "catalogue.json";
  const std::vector<Language> languages = ReadLanguages(catalogue, where);
  const std::string appCode = Get<std::string>(catalogue, "app_code", where);
  const int appId = Get<int>(catalogue, "app_id", where);
  const auto platforms = Get<std::vector<std::string>>(catalogue, "platforms", where);
  const Json& backup = Required(catalogue, "top_challenges", where);

  std::vector<Pack> packs = ReadPacks(src / "packs", languages);
  std::stable_sort(packs.begin(), packs.end(), [](const Pack& a, const Pack& b) {
    if (a.listed != b.listed) return a.listed;
    return a.source.value("order", 0) < b.source.value("order", 0);
  });

  // Start from an empty tree so that a removed pack or language leaves nothing behind.
  for (const char* owned : {"v2", "PartyGame", "config"}) fs::remove_all(out / owned);

  const fs::path iconsOut = out / "PartyGame" / "KavorloCircle";
  CopyFolderFiles(src / "icons", iconsOut, ".png");

  for (const Language& language : languages) {
    Json categories = Json::array();
    for (const Pack& pack : packs) {
      auto served = pack.served.find(language.code);
      if (served == pack.served.end()) continue;
      WriteFile(
          out / "v2" / "challenges" / appCode / language.code / std::to_string(pack.mainCategory),
          served->second.dump());
      if (!pack.listed) continue;
      Json category = ServedCategory(pack, language, appId);
      if (!fs::exists(iconsOut / category["image"].get<std::string>()))
        throw ContentError(pack.file.filename().string() + ": icon " +
                           category["image"].get<std::string>() + " is not in icons/");
      categories.push_back(std::move(category));
    }
    auto top =
        ServedChallenges(backup, Json::object(), 0, language.code, where + " top_challenges");
    if (!top) throw ContentError(where + ": top_challenges have no \"" + language.code + "\" text");
    const Json reply{{"categories", std::move(categories)}, {"top_challenges", std::move(*top)}};
    const std::string body = reply.dump();
    for (const std::string& platform : platforms) {
      WriteFile(out / "v2" / "categories" / appCode / language.name / std::to_string(appId) /
                    platform / std::to_string(options.buildNumber),
                body);
    }
  }

  for (const char* environment : {"production.json", "staging.json"}) {
    const fs::path file = src / "config" / environment;
    if (!ReadJson(file).is_object()) throw ContentError(file.string() + ": must be a JSON object");
    fs::create_directories(out / "config");
    fs::copy_file(file, out / "config" / environment, fs::copy_options::overwrite_existing);
  }
}

}  // namespace

bool AssembleContent(const AssembleOptions& options, std::string& error) {
  try {
    Assemble(options);
    return true;
  } catch (const ContentError& e) {
    error = e.what();
  } catch (const fs::filesystem_error& e) {
    error = e.what();
  } catch (const Json::exception& e) {
    error = e.what();
  }
  return false;
}

}  // namespace quillora::contenttools
