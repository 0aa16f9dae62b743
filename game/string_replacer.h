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
