#pragma once
// The outcome of filling in one challenge text: the text and the sips drawn for the card.

#include <string>

namespace quillora::Models {

struct ChallengeInfoResponse {
  std::string text;
  int sip = 0;  // 1 to 4
};

}  // namespace quillora::Models
