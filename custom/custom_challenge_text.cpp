/*
 * Converts a challenge text between its stored form and the form players read, and draws ids for
 * new challenges. DisplayForm and StoredForm are the two directions; both look the codes up on
 * every call. They work by plain replacement, so a code typed by hand becomes a placeholder just
 * as an inserted one does.
 */
#include "custom/custom_challenge_text.h"

#include <algorithm>

#include "platform/random.h"
#include "platform/text/utf8_text.h"
#include "storage/text_lookup.h"

namespace quillora::OwnChallengeText {

std::string SipCode() {
  return TextLookup::GetText("Level/OwnQuestion AddSipCode");
}

std::string AmountToSip(std::string_view str) {
  const std::string code = SipCode();
  // Without a code text there is nothing to turn back (an empty pattern changes nothing).
  return text::ReplaceAll(str, code, kSips);
}

std::string SipToAmount(std::string_view str) {
  const std::string code = SipCode();
  // An empty code would replace "{sips}" with nothing and lose the number's place, so the
  // placeholder stays.
  if (code.empty()) return std::string(str);
  return text::ReplaceAll(str, kSips, code);
}

std::string PlayerCode(int n) {
  std::string code = TextLookup::GetText("Level/OwnQuestion PlayerCode");
  // Without the term the placeholder serves as its own code, so replacing in either direction
  // leaves the text intact.
  if (code.empty()) return n == 1 ? std::string(kPlayer1) : std::string(kPlayer2);
  return text::ReplaceAll(code, "{n}", std::to_string(n));
}

std::string DisplayForm(std::string_view stored, bool bold) {
  std::string text(stored);
  // The tags must go first, while they still enclose the exact placeholder: "<b>{Player1}</b>"
  // becomes "{Player1}", then the code. Other bold text keeps its tags.
  if (!bold)
    for (std::string_view p : {kPlayer1, kPlayer2})
      text::ReplaceAllInPlace(text, "<b>" + std::string(p) + "</b>", p);
  text::ReplaceAllInPlace(text, kPlayer1, PlayerCode(1));
  text::ReplaceAllInPlace(text, kPlayer2, PlayerCode(2));
  return SipToAmount(text);
}

std::string StoredForm(std::string_view display) {
  std::string text = AmountToSip(display);
  text::ReplaceAllInPlace(text, PlayerCode(1), kPlayer1);
  text::ReplaceAllInPlace(text, PlayerCode(2), kPlayer2);
  // A space typed after an inserted piece (which brings its own) is one space on the card.
  while (text::Contains(text, "  ")) text::ReplaceAllInPlace(text, "  ", " ");
  return std::string(text::Trim(text));
}

bool HasTwoPlayers(std::string_view str) {
  return text::Contains(str, kPlayer1) && text::Contains(str, kPlayer2);
}

std::string BoldPlayers(std::string_view str) {
  std::string text = text::ReplaceAll(str, kPlayer1, "<b>{Player1}</b>");
  text::ReplaceAllInPlace(text, kPlayer2, "<b>{Player2}</b>");
  // A placeholder that was bold already now reads "<b><b>{Player1}</b></b>"; these two lines bring
  // it back to one pair.
  text::ReplaceAllInPlace(text, "<b><b>", "<b>");
  text::ReplaceAllInPlace(text, "</b></b>", "</b>");
  return text;
}

std::string AppendPiece(std::string_view field, std::string_view piece) {
  std::string text(field);
  if (!text.empty() && text.back() != ' ') text.push_back(' ');
  text.append(piece);
  return text;
}

std::string_view NextPlayerPlaceholder(std::string_view stored) {
  if (HasTwoPlayers(stored)) return {};
  // A text with only "{Player2}" gets "{Player1}" next, so the pair is completed in either order.
  return text::Contains(stored, kPlayer1) ? kPlayer2 : kPlayer1;
}

std::string DrinkSentence() {
  std::string sentence = TextLookup::GetText("Level/OwnQuestion AddSip Full");
  text::ReplaceAllInPlace(sentence, "{number of}", kSips);
  text::ReplaceAllInPlace(sentence, "{nombre de}", kSips);
  return sentence;
}

int NewId(Random& rng) {
  int id = 0;
  // The upper bound 9 is exclusive; the draws 3, 1, 8, 2, 5, 4 give 318254.
  for (int i = 0; i < 6; ++i) id = id * 10 + rng.Range(1, 9);
  return id;
}

int NewUniqueId(Random& rng, const std::vector<Models::CustomChallenge>& list) {
  int id = NewId(rng);
  for (int attempt = 0; attempt < 64; ++attempt) {
    const bool taken = std::any_of(list.begin(), list.end(),
                                   [id](const Models::CustomChallenge& c) { return c.id == id; });
    if (!taken) break;
    id = NewId(rng);
  }
  return id;
}

}  // namespace quillora::OwnChallengeText
