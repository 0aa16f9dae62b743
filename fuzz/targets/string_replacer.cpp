// Filling in a challenge text with any UTF-8 (or broken) text, any names and every language
// with plural rules, in soft mode and not.
// Input: one byte language, one byte flags (bit 0 soft mode, bits 1-3 roster size), then
// NUL-separated pieces: the challenge text, the chosen entry's name, the roster's names.

#include <array>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "game/plural_rules.h"
#include "game/string_replacer.h"
#include "storage/game_data.h"

namespace {
using namespace quillora;

// Every language with a rule of its own, one without, and an English variant.
constexpr std::array<std::string_view, 17> kLanguages{
    "English",  "French",  "Polish",    "Italian",      "Swedish",   "Danish",
    "Dutch",    "Finnish", "Norwegian", "Russian",      "Ukrainian", "Romanian",
    "Croatian", "Greek",   "German",    "English (UK)", "Czech"};

void EnsureLanguages(Context& ctx) {
  if (ctx.Localization().LanguageIndex("Greek") >= 0) return;
  std::string languages, groupTexts;
  for (std::string_view language : kLanguages) {
    const std::string sep = languages.empty() ? "" : ",";
    languages += sep + "\"" + std::string(language) + "\"";
    groupTexts += sep + "\"Everyone\"";
  }
  const std::string table =
      "{\"languages\":[" + languages + "],\"terms\":{\"Game/All players\":[" + groupTexts + "]}}";
  FUZZ_CHECK(ctx.Localization().Load(table), table);
}

bool HasPlaceholderStart(std::string_view text) {
  return text.find('{') != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  Context& ctx = fuzz::SharedContext();
  EnsureLanguages(ctx);
  const std::string_view language = kLanguages[data[0] % kLanguages.size()];
  const bool soft = data[1] & 1;
  const size_t rosterSize = (data[1] >> 1) & 7;
  const auto pieces = fuzz::Pieces(fuzz::AsText(data + 2, size - 2), 2 + rosterSize);
  const std::string_view text = pieces[0], player = pieces[1];

  FUZZ_CHECK(ctx.Localization().SetCurrentLanguage(language), std::string(language));
  GameData::Soft() = soft;
  auto& roster = GameData::Players();
  roster.clear();
  bool namesValid = fuzz::IsValidUtf8(player);
  for (size_t i = 2; i < pieces.size(); ++i) {
    roster.emplace_back(std::string(pieces[i]));
    namesValid = namesValid && fuzz::IsValidUtf8(pieces[i]);
  }

  const Models::ChallengeInfoResponse r = StringReplacer::FinalString(text, player);
  FUZZ_CHECK(r.sip >= 1 && r.sip <= 4, std::to_string(r.sip));
  // A text without placeholders is shown as written: no plural or soft rule touches it.
  if (!HasPlaceholderStart(text)) FUZZ_CHECK(r.text == text, r.text);
  if (fuzz::IsValidUtf8(text) && namesValid) FUZZ_CHECK(fuzz::IsValidUtf8(r.text), r.text);
  // The count drawn is the count shown. (1 and 2 can merge into a "{Player1}" or "{Player2}"
  // that the name steps then replace.)
  if (text.find("{sips}") != std::string_view::npos && r.sip >= 3)
    FUZZ_CHECK(r.text.find(std::to_string(r.sip)) != std::string::npos, r.text);

  // The rules alone, for any count.
  const int n = static_cast<int8_t>(data[1]);
  const std::string ruled = PluralRules::Apply(text, n, language, soft);
  if (fuzz::IsValidUtf8(text)) FUZZ_CHECK(fuzz::IsValidUtf8(ruled), ruled);
  return 0;
}
