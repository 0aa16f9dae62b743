#pragma once
// One bound on how deeply JSON from outside may nest, shared by the app and the content server.
// The JSON library reads any depth, but writes (and compares) recursively: a few kilobytes of
// "[[[[..." would overflow the stack of whoever writes the value out again. So every text from
// outside is checked before it is parsed, and a value is checked before it is written out.
// Header only, so the content server uses it without the rest of the platform layer.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillora {

// Arrays and objects inside each other, the outermost counting as 1. Nothing we exchange comes
// near it; the deepest record we read nests 4 levels.
inline constexpr std::size_t kMaxJsonDepth = 64;

// The error given for a text or value past the bound.
inline std::string JsonTooDeepMessage() {
  return "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
}

// True when no array or object in `text` lies deeper than `limit`. Brackets inside strings
// do not count. Works on any bytes (a malformed text is then refused by the parser).
inline bool JsonNestingWithin(std::string_view text, std::size_t limit = kMaxJsonDepth) {
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (++depth > limit) return false;
        break;
      case ']':
      case '}':
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return true;
}

// The same bound for a value already in memory (any nlohmann JSON type), walked without
// recursion.
template <class JsonValue>
bool JsonValueNestingWithin(const JsonValue& value, std::size_t limit = kMaxJsonDepth) {
  std::vector<std::pair<const JsonValue*, std::size_t>> pending{{&value, 1}};
  while (!pending.empty()) {
    auto [node, depth] = pending.back();
    pending.pop_back();
    if (!node->is_structured()) continue;
    if (depth > limit) return false;
    for (const auto& child : *node) pending.emplace_back(&child, depth + 1);
  }
  return true;
}

}  // namespace quillora
