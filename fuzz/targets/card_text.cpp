// The card's text operations over any text: the last sentence shown on the banner, one
// splitting step with any key, and the short form of any vote count.
// Input: the text, then after a NUL the key for the splitting step.

#include <cstring>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "game/card_text.h"

namespace {
using namespace quillora;

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SharedContext();
  const auto pieces = fuzz::Pieces(fuzz::AsText(data, size), 2);
  const std::string_view text = pieces[0], key = pieces[1];

  const std::string split = CardText::GetLastSplit(text, key);
  FUZZ_CHECK(EndsWith(text, split), "split: " + split);

  const std::string last = CardText::GetLastSentenceV2(text);
  FUZZ_CHECK(!last.empty() || text.empty(), std::string(text));
  if (fuzz::IsValidUtf8(text)) FUZZ_CHECK(fuzz::IsValidUtf8(last), last);

  if (size >= sizeof(double)) {
    double count = 0;
    std::memcpy(&count, data, sizeof count);
    const std::string shown = CardText::GetAmountFormat(count);
    FUZZ_CHECK(!shown.empty() && shown.find_first_not_of("-0123456789.K") == std::string::npos,
               shown);
  }
  return 0;
}
