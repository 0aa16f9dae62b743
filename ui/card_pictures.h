#pragma once
// The pictures a challenge text may show inline (<sprite=N>): each number is a colour emoji of
// the shipped emoji font (cmake/emoji.txt keeps every one of them). The content assembler
// refuses a number that is not here, and the renderer draws nothing for one a server sends.

#include <cstddef>

namespace quillora::ui {

struct CardPicture {
  int sprite;
  const char* what;
  char32_t emoji;
};

inline constexpr CardPicture kCardPictures[] = {
    {0, "glass", 0x1F942},      {1, "dice", 0x1F3B2},  {2, "question mark", 0x2753},
    {3, "heart", 0x2764},       {4, "star", 0x2B50},   {5, "music note", 0x1F3B5},
    {6, "flame", 0x1F525},      {7, "crown", 0x1F451}, {8, "party popper", 0x1F389},
    {9, "microphone", 0x1F3A4},
};

// The emoji of picture `sprite`, or 0 when there is none.
constexpr char32_t CardPictureEmoji(int sprite) {
  for (const CardPicture& picture : kCardPictures)
    if (picture.sprite == sprite) return picture.emoji;
  return 0;
}

}  // namespace quillora::ui
