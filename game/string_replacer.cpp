/*
 * Turns a challenge template into the text of a card in two stages: Draw makes the random choices,
 * and Fill applies them without drawing anything. FinalString joins the two, while
 * FormatSipsString makes its own draws for texts without names. Sip counts pass through
 * GetSipCount and ReplaceStrikeWord to the plural rules. All draws advance the context's one
 * generator, so adding, dropping or reordering one shifts those that follow.
 */
#include "game/string_replacer.h"

#include <algorithm>
#include <vector>

#include "engine/text/rich_text.h"
#include "game/name_elision.h"
#include "game/plural_rules.h"
#include "models/player.h"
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
  // This check is what guarantees that the loop below ends.
  if (std::none_of(players.begin(), players.end(), eligible)) {
    Context::Current().Logger().Write("No second player on the roster besides " +
                                      std::string(player_name) + ", using the group text");
    return group;
  }
  // Draws over the whole roster and tries again on a miss, which keeps the eligible names equally
  // likely but uses a varying number of draws.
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

std::string NameMarkup(std::string_view name) {
  return engine::EscapeRichText(Models::ShownName(name));
}

CardDraws Draw(std::string_view challenge_text, std::string_view player_name) {
  CardDraws draws;
  // A text without {AtoZ} uses no draw for the letter.
  if (text::Contains(challenge_text, "{AtoZ}"))
    draws.letter = std::string(1, static_cast<char>('A' + Rng().Range(0, 26)));
  // The upper bound is exclusive, so this gives 1 to 4.
  draws.sips = Rng().Range(1, 5);
  // Drawn for every card, whether or not the text names a second player.
  draws.secondPlayer = DrawSecondPlayer(player_name);
  return draws;
}

std::string Fill(std::string_view challenge_text, std::string_view player_name,
                 const CardDraws& draws, std::string_view language) {
  const std::string lang = LanguageOrPlayers(language);
  std::string text(challenge_text);
  if (!draws.letter.empty()) text::ReplaceAllInPlace(text, "{AtoZ}", draws.letter);
  // Must come before the names go in, or braces typed in a name would be resolved as markers.
  text = GetSipCount(text, draws.sips, lang);
  const struct {
    std::string_view placeholder;
    std::string_view name;
    std::string markup;
  } names[] = {{"{Player1}", player_name, NameMarkup(player_name)},
               {"{Player2}", draws.secondPlayer, NameMarkup(draws.secondPlayer)}};
  std::string out;
  out.reserve(text.size() + names[0].markup.size());
  for (size_t at = 0; at < text.size();) {
    bool named = false;
    for (const auto& n : names)
      if (text.compare(at, n.placeholder.size(), n.placeholder) == 0) {
        // Works on the end of the text written so far, so it has to run before the name is
        // appended. It gets the plain name, as escaped markup could begin with other characters.
        NameElision::ElideBefore(out, n.name, lang);
        out += n.markup;
        at += n.placeholder.size();
        named = true;
        break;
      }
    // Copying byte by byte keeps UTF-8 intact, because "{" never occurs inside a multi-byte
    // character.
    if (!named) out += text[at++];
  }
  return out;
}

Models::ChallengeInfoResponse FinalString(std::string_view challenge_text,
                                          std::string_view player_name, std::string_view language) {
  const CardDraws draws = Draw(challenge_text, player_name);
  return {Fill(challenge_text, player_name, draws, language), draws.sips};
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
  // Such a text also misses the soft wording, which is applied only in ReplaceStrikeWord.
  if (!text::Contains(str, "{sips}")) return std::string(str);
  return ReplaceStrikeWord(text::ReplaceAll(str, "{sips}", std::to_string(iSips)), iSips, language);
}

std::string ReplaceStrikeWord(std::string_view str, int iSips, std::string_view language) {
  return PluralRules::Apply(str, iSips, LanguageOrPlayers(language), GameData::Soft());
}

}  // namespace quillora::StringReplacer
