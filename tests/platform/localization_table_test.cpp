// The localisation table: reading the shipped JSON form, looking texts up by language, and the
// current language remembered across a restart.

#include "platform/localization_table.h"

#include "platform/sqlite_preference_store.h"
#include "tests/support/test_context.h"

namespace quillora {
namespace {
using testing::TempFolder;

// Checks a localisation table that turns a term and a language position into a text, fed by this
// small JSON sample. Load replaces the table's languages and terms only when the whole input is
// acceptable, and then settles the current language from the preference store, the given fallback
// or the first language listed. Each test builds its own store and table, so nothing carries over
// between them except through the SQLite file that the restart test opens twice.
const char* kTable = R"({
  "languages": ["English", "French", "German"],
  "terms": {
    "Game/All players": ["All players", "Tout le monde", "Alle"],
    "Level/LanguageName": ["English", "Français"],
    "Game/Untranslated": ["Later", null, ""]
  }
})";

TEST(LocalizationTable, LooksTextsUpByLanguagePosition) {
  MemoryPreferenceStore prefs;
  LocalizationTable table(prefs);
  ASSERT_TRUE(table.Load(kTable));
  EXPECT_EQ(table.Languages(), (std::vector<std::string>{"English", "French", "German"}));
  // The index is the position in the "languages" array, and the same position picks the text in
  // each term's row. Names match case-sensitively, and an unknown one gives -1.
  EXPECT_EQ(table.LanguageIndex("French"), 1);
  EXPECT_EQ(table.LanguageIndex("Spanish"), -1);
  EXPECT_EQ(table.LanguageIndex("french"), -1);
  EXPECT_EQ(table.Text("Game/All players", 2), "Alle");
  EXPECT_TRUE(table.HasTerm("Level/LanguageName"));
  EXPECT_EQ(table.Text("Level/LanguageName", 2), std::nullopt);  // row shorter than the list
  // The JSON null in the French place reads as an empty text. That differs from nullopt, which
  // means the term or the position does not exist.
  EXPECT_EQ(table.Text("Game/Untranslated", 1), "");
  EXPECT_EQ(table.Text("No/Such term", 0), std::nullopt);
  // LanguageIndex answers -1 for an unknown language, so passing its result straight on must give
  // no text rather than read outside the row.
  EXPECT_EQ(table.Text("Game/All players", -1), std::nullopt);
  table.SetTerm("Game/New", {"New"});
  EXPECT_EQ(table.Text("Game/New", 0), "New");
}

TEST(LocalizationTable, TheChosenLanguageIsRememberedAcrossARestart) {
  TempFolder folder;
  const std::string path = folder.Path() + "/prefs.sqlite";
  {
    // The inner scope ends this store and table before the same path is opened again, which stands
    // in for a restart.
    SqlitePreferenceStore prefs(path);
    LocalizationTable table(prefs);
    ASSERT_TRUE(table.Load(kTable, "English"));
    EXPECT_EQ(table.CurrentLanguage(), "English");
    EXPECT_TRUE(table.SetCurrentLanguage("German"));
    EXPECT_EQ(table.CurrentLanguage(), "German");
    // A language that is not enabled changes nothing.
    EXPECT_FALSE(table.SetCurrentLanguage("Spanish"));
    EXPECT_EQ(table.CurrentLanguage(), "German");
  }
  SqlitePreferenceStore prefs(path);
  // Read before a second table exists, so the value can only have come from the file.
  EXPECT_EQ(prefs.GetString(LocalizationTable::kLanguageKey), "German");
  LocalizationTable table(prefs);
  // The fallback differs from the remembered language on purpose: getting German shows that the
  // stored choice wins.
  ASSERT_TRUE(table.Load(kTable, "French"));
  EXPECT_EQ(table.CurrentLanguage(), "German");
}

TEST(LocalizationTable, AStartLanguageThatIsNotEnabledFallsBack) {
  struct Case {
    // Null means nothing was stored, as on a first start.
    const char* remembered;
    const char* fallback;
    const char* expected;
  } cases[] = {
      {"Spanish", "French", "French"},  // remembered language no longer shipped
      {nullptr, "French", "French"},
      {nullptr, "Klingon", "English"},  // neither: the first language of the table
  };
  for (const Case& c : cases) {
    MemoryPreferenceStore prefs;
    if (c.remembered) prefs.SetString(LocalizationTable::kLanguageKey, c.remembered);
    LocalizationTable table(prefs);
    ASSERT_TRUE(table.Load(kTable, c.fallback));
    EXPECT_EQ(table.CurrentLanguage(), c.expected) << c.fallback;
  }
}

TEST(LocalizationTable, AMalformedTableIsRejectedAndTheOldOneKept) {
  MemoryPreferenceStore prefs;
  LocalizationTable table(prefs);
  ASSERT_TRUE(table.Load(kTable));
  // The inputs fail in different ways: wrong shapes, broken syntax, a raw control character, and
  // bad Unicode. For example, C3 28 lacks a continuation byte, C0 AF is an overlong "/", and ED A0
  // 80 encodes a surrogate.
  for (const char* bad : {
           "not json",
           "[]",
           R"({"languages": "English", "terms": {}})",
           R"({"languages": ["English"]})",
           R"({"languages": ["English", 3], "terms": {}})",
           R"({"languages": ["English"], "terms": {"a": "text"}})",
           R"({"languages": ["English"], "terms": {"a": ["x"]})",
           R"({"languages": ["English"], "terms": {"a": ["x",]}})",
           R"({"languages": ["English"], "terms": {"a": ["x"]}} trailing)",
           R"({"languages": ["English"], "terms": {"a": ["\q"]}})",
           "{\"languages\": [\"English\"], \"terms\": {\"a\": [\"\x01\"]}}",
           "{\"languages\": [\"English\"], \"terms\": {\"a\": [\"\xC3\x28\"]}}",
           "{\"languages\": [\"English\"], \"terms\": {\"a\": [\"\xC0\xAF\"]}}",
           "{\"languages\": [\"English\"], \"terms\": {\"a\": [\"\xED\xA0\x80\"]}}",
           R"({"languages": ["English"], "terms": {"a": ["\ud800"]}})",
       }) {
    EXPECT_FALSE(table.Load(bad)) << bad;
  }
  // No rejected input lists more than two languages, so three shows that none of them replaced the
  // first table even in part.
  EXPECT_EQ(table.Languages().size(), 3u);
  EXPECT_EQ(table.Text("Game/All players", 1), "Tout le monde");
}

// Escapes, repeats, raw and escaped Unicode and members in any order read as JSON reads them.
TEST(LocalizationTable, TextsReadAsJsonWritesThem) {
  struct Row {
    const char* name;
    // Owned strings, because the byte order mark row is joined at run time and a pointer into that
    // temporary would dangle.
    std::string json, expected;
  };
  const std::string bom = "\xEF\xBB\xBF";
  const Row rows[] = {
      {"plain escapes", R"({"languages": ["English"], "terms": {"a": ["\"Hi\"\n\\ \/ \t\b\f\r"]}})",
       "\"Hi\"\n\\ / \t\b\f\r"},
      {"escaped code points",
       R"({"languages": ["English"], "terms": {"a": ["caf\u00e9 \ud83c\udf89"]}})",
       "caf\xC3\xA9 \xF0\x9F\x8E\x89"},
      {"raw UTF-8",
       "{\"languages\": [\"English\"], \"terms\": {\"a\": "
       "[\"\xCE\x95\xE2\x82\xAC\xF0\x9F\x8E\x89\"]}}",
       "\xCE\x95\xE2\x82\xAC\xF0\x9F\x8E\x89"},
      {"null", R"({"languages": ["English"], "terms": {"a": [null]}})", ""},
      {"repeated term", R"({"languages": ["English"], "terms": {"a": ["one"], "a": ["two"]}})",
       "two"},
      {"terms first", R"({"terms": {"a": ["x"]}, "languages": ["English"]})", "x"},
      {"another member", R"({"version": 3, "languages": ["English"], "terms": {"a": ["x"]}})", "x"},
      {"byte order mark", bom + R"({"languages": ["English"], "terms": {"a": ["x"]}})", "x"},
      {"spacing", "\n{ \"languages\" :[ \"English\" ] ,\r\n\t\"terms\":{\"a\":[ \"x\" ]} }\n ",
       "x"},
  };
  for (const Row& row : rows) {
    // A fresh table for each row, so a text left by an earlier row cannot satisfy a later one.
    MemoryPreferenceStore prefs;
    LocalizationTable table(prefs);
    ASSERT_TRUE(table.Load(row.json)) << row.name;
    EXPECT_EQ(table.Languages(), std::vector<std::string>{"English"}) << row.name;
    EXPECT_EQ(table.Text("a", 0), row.expected) << row.name;
  }
}

}  // namespace
}  // namespace quillora
