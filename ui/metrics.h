#pragma once
// Sizes in the 1080 x 1920 reference canvas: type, buttons, corners, margins. A phone held at
// arm's length needs big type: body text is 46 units, about 2.5 mm on a 6-inch phone.

namespace quillora::ui::metrics {

inline constexpr float kMargin = 60;
inline constexpr float kGap = 28;

inline constexpr float kTitleSize = 104;
inline constexpr float kHeadingSize = 68;
inline constexpr float kBodySize = 46;
inline constexpr float kCaptionSize = 36;
inline constexpr float kButtonTextSize = 52;

inline constexpr float kButtonHeight = 150;
inline constexpr float kButtonWidth = 720;
inline constexpr float kIconButtonSize = 128;
inline constexpr float kIconSize = 64;
inline constexpr float kFieldHeight = 132;
inline constexpr float kToggleWidth = 150;
inline constexpr float kToggleHeight = 86;
inline constexpr float kProgressHeight = 28;

inline constexpr float kCardRadius = 56;
inline constexpr float kPanelRadius = 40;
inline constexpr float kShadowBlur = 48;
inline constexpr float kShadowDrop = 18;

}  // namespace quillora::ui::metrics
