#include "game/string_replacer.h"

#include <algorithm>
#include <vector>

#include "game/name_elision.h"
#include "game/plural_rules.h"
#include "platform/context.h"
#include "platform/text/utf8_text.h"
#include "storage/game_data.h"

namespace quillora::StringReplacer {
namespace {

Random& Rng() {
  return Context::Current().Rng();
}

// A player other than the chosen entry and the group, drawn uniformly from the roster. The
// roster rules (two or more players, unique names) always leave one; a roster that breaks
// them gets the group text rather than an endless draw.
std::string DrawSecondPlayer(std::string_view player_name) {
  const std::vector<Models::Player>& players = GameData::Players();
  const std::string group = GameData::AllPlayerText();
  auto eligible = [&](const Models::Player& p) { return p.name != player_name && p.name != group; };
  if (std::none_of(players.begin(), players.end(), eligible)) {
    Context::Current().Logger().Write("No second player on the roster besides " +
                                      std::string(player_name) + ", using the group text");
    return group;
  }
  const int count = static_cast<int>(players.size());
  while (true) {
    const Models::Player& p = players[static_cast<size_t>(Rng().Range(0, count))];
    if (eligible(p)) return p.name;
  }
}

std::string LanguageOrPlayers(std::string_view language) {
  if (!language.empty()) return std::string(language);
  return Context::Current().Localization().CurrentLanguage();
}

}  // namespace

Models::ChallengeInfoResponse FinalString(std::string_view challenge_text,
                                          std::string_view player_name, std::string_view language) {
  const std::string lang = LanguageOrPlayers(language);
  Models::ChallengeInfoResponse r = FormatSipsString(challenge_text, lang);
  // Drawn for every card, whether or not the text names a second player.
  const std::string second = DrawSecondPlayer(player_name);
  r.text = NameElision::FillName(r.text, "{Player1}", player_name, lang);
  r.text = NameElision::FillName(r.text, "{Player2}", second, lang);
  return r;
}

Models::ChallengeInfoResponse FormatSipsString(std::string_view str, std::string_view language) {
  std::string text(str);
  if (text::Contains(text, "{AtoZ}")) {
    const char letter = static_cast<char>('A' + Rng().Range(0, 26));
    text::ReplaceAllInPlace(text, "{AtoZ}", std::string_view(&letter, 1));
  }
  const int n = Rng().Range(1, 5);
  return {GetSipCount(text, n, language), n};
}

std::string GetSipCount(std::string_view str, int iSips, std::string_view language) {
  if (!text::Contains(str, "{sips}")) return std::string(str);
  return ReplaceStrikeWord(text::ReplaceAll(str, "{sips}", std::to_string(iSips)), iSips, language);
}

std::string ReplaceStrikeWord(std::string_view str, int iSips, std::string_view language) {
  return PluralRules::Apply(str, iSips, LanguageOrPlayers(language), GameData::Soft());
}

}  // namespace quillora::StringReplacer
