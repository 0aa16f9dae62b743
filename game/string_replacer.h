#pragma once
// StringReplacer fills in a challenge template before its card is shown: the chosen entry's
// name, a second player drawn at random, a random capital letter, and 1 to 4 sips with the
// singular or plural words of the card's language (and the soft wording in soft mode). A card
// knows the language its text is written in; an empty language is the player's own (the
// group's own cards, the interface's terms).

#include <string>
#include <string_view>

#include "models/challenge_info_response.h"

namespace quillora::StringReplacer {

// What is drawn at random for one card: the letter (only for a text naming {AtoZ}), the sips
// and the second player, in that order.
struct CardDraws {
  std::string letter;
  int sips = 1;
  std::string secondPlayer;
};
CardDraws Draw(std::string_view challenge_text, std::string_view player_name);

// `challenge_text` (written in `language`) filled in with `draws`. The names go in last and in
// one pass, as markup that shows them exactly as typed (cut to the length drawn, see
// Models::ShownName): a name holding "{sips}", "{Player2}" or "<b>" shows those characters.
// Parts of one card (its body and its last sentence) filled with the same draws agree.
std::string Fill(std::string_view challenge_text, std::string_view player_name,
                 const CardDraws& draws, std::string_view language = {});

// A player's name as markup for a label: exactly as typed, cut to the length drawn.
std::string NameMarkup(std::string_view name);

// The filled text of a card written in `language` for the wheel entry `player_name` and the
// sips drawn for it; names are elided where the language asks ("d'Alex").
Models::ChallengeInfoResponse FinalString(std::string_view challenge_text,
                                          std::string_view player_name,
                                          std::string_view language = {});

// The letter and sips steps alone, without the player names.
Models::ChallengeInfoResponse FormatSipsString(std::string_view str,
                                               std::string_view language = {});

// Puts `iSips` in place of "{sips}" and resolves the plural markers; a text without "{sips}"
// comes back unchanged, markers included.
std::string GetSipCount(std::string_view str, int iSips, std::string_view language = {});

// Resolves the plural markers and the soft wording for `iSips`, without a "{sips}" step.
std::string ReplaceStrikeWord(std::string_view str, int iSips, std::string_view language = {});

}  // namespace quillora::StringReplacer
