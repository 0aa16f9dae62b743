#pragma once
// The night-party palette every screen draws with: a deep violet night behind everything,
// raised surfaces a little lighter, white type, and bright accents (the packs' own colours
// join them on the pack tiles and the card). Screens take colours from here by role, never by
// value, so the whole game changes colour in one place.

#include "engine/core/color.h"

namespace quillora::ui::palette {

using engine::Color;

constexpr Color Rgb(unsigned hex, float alpha = 1) {
  return {float((hex >> 16) & 0xff) / 255.0f, float((hex >> 8) & 0xff) / 255.0f,
          float(hex & 0xff) / 255.0f, alpha};
}

// The background gradient, top to bottom.
inline constexpr Color kNightTop = Rgb(0x2B1160);
inline constexpr Color kNightBottom = Rgb(0x0C0722);
// Panels and cards on the night.
inline constexpr Color kSurface = Rgb(0x2A1F52);
inline constexpr Color kSurfaceRaised = Rgb(0x3A2C6E);
inline constexpr Color kSurfaceBorder = Rgb(0xFFFFFF, 0.10f);
// The challenge card: paper-light, dark type.
inline constexpr Color kCard = Rgb(0xFFF7EE);
inline constexpr Color kInk = Rgb(0x221638);

inline constexpr Color kText = Rgb(0xFFFFFF);
inline constexpr Color kTextMuted = Rgb(0xC9BEEB, 0.85f);
inline constexpr Color kTextFaint = Rgb(0xC9BEEB, 0.45f);

// Accents: the primary action, the second accent, and signal colours.
inline constexpr Color kAccent = Rgb(0xFF3D8B);
inline constexpr Color kAccentDeep = Rgb(0xD81B6A);
inline constexpr Color kAccent2 = Rgb(0x22E1D4);
inline constexpr Color kGold = Rgb(0xFFC93C);
inline constexpr Color kSuccess = Rgb(0x3EE08F);
inline constexpr Color kDanger = Rgb(0xFF5A66);

// What a modal lays over the screen below it.
inline constexpr Color kDim = Rgb(0x06030F, 0.72f);
inline constexpr Color kShadow = Rgb(0x05020E, 0.55f);

// Accents in turn, for anything that needs several distinct colours (players, confetti).
inline constexpr Color kParty[] = {Rgb(0xFF3D8B), Rgb(0x22E1D4), Rgb(0xFFC93C), Rgb(0x8C6CFF),
                                   Rgb(0x3EE08F), Rgb(0xFF8A3D), Rgb(0x4FA8FF), Rgb(0xF45CFF)};

// A lighter and a darker shade of an accent, for gradients and pressed looks (t from 0 to 1).
Color Lighter(const Color& c, float t = 0.25f);
Color Darker(const Color& c, float t = 0.25f);
// Dark or light type, whichever reads better on `background`.
Color TextOn(const Color& background);

}  // namespace quillora::ui::palette
