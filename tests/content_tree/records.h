#pragma once
// Checks of the served records as the app reads them: every field present with its JSON type
// and a value the game can use.

#include <string>

#include "tests/content_tree/content_tree.h"

namespace quillora::testing::content {

inline constexpr int kTrivia = 19;

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// One challenge of pack `mainCategory` (0 for the backup list); failures name `where`.
void ExpectPlayableChallenge(const Json& challenge, int mainCategory, const std::string& where);

// One pack of a catalogue.
void ExpectCatalogueCategory(const Json& category, const std::string& where);

}  // namespace quillora::testing::content
