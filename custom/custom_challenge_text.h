#pragma once
// The text rules of the group's own challenges. A challenge is stored with the placeholders
// "{Player1}", "{Player2}" and "{sips}" that the card fills in; the list and the editor show
// them as codes a player reads ("[Player 1]", and "[1-4]" for the sips the game draws, from the
// terms "Level/OwnQuestion PlayerCode" and "Level/OwnQuestion AddSipCode"). The editor's save
// trims the text and wraps the player placeholders in bold; its insert buttons add a player's
// code or a drink sentence, each with a space after it, as the card will show them; new
// challenges get a six-digit id of the digits 1 to 8.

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
// The code that stands for "{Player1}" (n 1) or "{Player2}" (n 2) in the list and the editor.
std::string PlayerCode(int n);
// Stored form to what the list shows (`bold`: the names in bold, as on the card) or what the
// editor's field holds (plain text): the player placeholders and the sips as their codes.
std::string DisplayForm(std::string_view stored, bool bold);
// The editor's text back to the stored form: codes become placeholders, the ends are trimmed.
std::string StoredForm(std::string_view display);

// True when `str` holds both "{Player1}" and "{Player2}".
bool HasTwoPlayers(std::string_view str);
// The editor's save: each player placeholder wrapped in "<b>" ... "</b>", with doubled tags
// collapsed, so placeholders that were bold already stay single-bold.
std::string BoldPlayers(std::string_view str);
// Appends `piece`, with a space first when the text is not empty and does not end in one.
std::string AppendPiece(std::string_view field, std::string_view piece);
// The placeholder the add-player button appends ("{Player2}" once "{Player1}" is there), or
// empty when both are there already; `stored` is in stored form.
std::string_view NextPlayerPlaceholder(std::string_view stored);
// The drink sentence in stored form: the term "Level/OwnQuestion AddSip Full" with "{sips}"
// in its number slot, so the card's number is the one the game draws and adds to the score.
std::string DrinkSentence();

// Six digits, each drawn uniformly from 1 to 8, read as one integer.
int NewId(Random& rng);
// A new id that no challenge of `list` uses (drawn again on a collision; the space holds
// 262,144 ids, so a few draws always do).
int NewUniqueId(Random& rng, const std::vector<Models::CustomChallenge>& list);

}  // namespace quillora::OwnChallengeText
