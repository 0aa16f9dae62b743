#pragma once
// The app's fonts: Inter for text, Comfortaa for titles, Material Icons for symbols, Noto Sans
// as the fallback the text layout uses for unknown families. All are OFL/Apache fonts from
// Debian packages, copied into the build's assets/fonts by the build. Each covers Latin,
// Cyrillic and Greek (the icon font has symbols only).

#include <string_view>

namespace quillora::engine {
class FontLibrary;
}

namespace quillora::ui::fonts {

inline constexpr std::string_view kText = "Inter";
inline constexpr std::string_view kTitle = "Comfortaa";
inline constexpr std::string_view kIcons = "Icons";

// Registers the families above with the library; the app does it once, at its start (again
// keeps the families as they are).
void Register(engine::FontLibrary& library);
// With the current context's library.
void Register();

}  // namespace quillora::ui::fonts
