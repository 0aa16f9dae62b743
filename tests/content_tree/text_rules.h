#pragma once
// The authoring rules of a challenge text, as the game fills it in: the only placeholders are
// {Player1}, {Player2}, {sips} and {AtoZ}; the only markup is <sprite=N> with N from 0 to 59
// (the card strips exactly those before finding the last sentence); the plural marker "(s)"
// follows the word after {sips} and appears only with it (without {sips} it is shown as typed);
// in English the penalty word "strike" is always a whole lower-case word and "ultimate strike"
// only comes in the phrases soft mode rewrites, so soft wording never leaves half a phrase.

#include <string>
#include <vector>

namespace quillora::testing::content {

// Every rule the text breaks, one readable line each; empty when it is well-formed.
// `languageCode` is the content language code ("en", "fr").
std::vector<std::string> TextProblems(const std::string& text, const std::string& languageCode);

}  // namespace quillora::testing::content
