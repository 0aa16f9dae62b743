#pragma once
// Text operations of the challenge card: splitting off the last sentence of a filled-in
// challenge (shown on its own banner below the card) and the short form of the vote counts.

#include <string>
#include <string_view>

namespace quillora {

struct CardText {
  // The last sentence of `textIn`, with any picture tags that followed it; `textIn` itself
  // (and the log line "No last sentence") when the text has no sentence break.
  static std::string GetLastSentenceV2(std::string_view textIn);

  // One splitting step: the piece after the last `key`, or, when that piece is shorter than
  // five characters, the piece before it joined to it by `key`.
  static std::string GetLastSplit(std::string_view text, std::string_view key);

  // A count written short: 999 as "999", 1234 as "1.2K" (the hundreds digit is truncated).
  static std::string GetAmountFormat(double f);
};

}  // namespace quillora
