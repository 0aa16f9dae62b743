#pragma once
// The text rules of the group's own challenges. A challenge is stored with the placeholder
// "{sips}" for the drink amount; the list and the editor show it as the localised sip code
// ("Level/OwnQuestion AddSipCode"). The editor's save wraps the player placeholders in bold,
// its insert buttons add a player placeholder or a drink sentence, and new challenges get a
// six-digit id of the digits 1 to 8.

#include <string>
#include <string_view>
#include <vector>

#include "models/custom_challenge.h"

namespace quillora {
class Random;
}

namespace quillora::OwnChallengeText {

inline constexpr std::string_view kPlayer1 = "{Player1}";
inline constexpr std::string_view kPlayer2 = "{Player2}";
inline constexpr std::string_view kSips = "{sips}";

// The localised text that stands for "{sips}" in the list and the editor.
std::string SipCode();
// Display form to stored form: every occurrence of the sip code becomes "{sips}".
std::string AmountToSip(std::string_view str);
// Stored form to display form: every "{sips}" becomes the sip code.
std::string SipToAmount(std::string_view str);

// True when `str` holds both "{Player1}" and "{Player2}".
bool HasTwoPlayers(std::string_view str);
// The editor's save: each player placeholder wrapped in "<b>" ... "</b>", with doubled tags
// collapsed, so placeholders that were bold already stay single-bold.
std::string BoldPlayers(std::string_view str);
// Appends `piece`, with a space first when the text is not empty and does not end in one.
std::string AppendPiece(std::string_view field, std::string_view piece);
// The placeholder the add-player button appends ("{Player2}" once "{Player1}" is there), or
// empty when both are there already.
std::string_view NextPlayerPlaceholder(std::string_view field);
// The drink sentence for `sips` (1 to 4) in the current language: the term
// "Level/OwnQuestion AddSip Full" with its number slot filled and its plural words resolved.
std::string DrinkSentence(int sips);

// Six digits, each drawn uniformly from 1 to 8, read as one integer.
int NewId(Random& rng);
// A new id that no challenge of `list` uses (drawn again on a collision; the space holds
// 262,144 ids, so a few draws always do).
int NewUniqueId(Random& rng, const std::vector<Models::CustomChallenge>& list);

}  // namespace quillora::OwnChallengeText
