#include "ui/fonts.h"

#include <string>

#include "engine/text/font_library.h"

namespace quillora::ui::fonts {

void Register(engine::FontLibrary& library) {
  library.RegisterFamily(std::string(kText), "Inter-Regular.otf", "Inter-Bold.otf");
  // Comfortaa's bold is the title weight; its regular serves light titles.
  library.RegisterFamily(std::string(kTitle), "Comfortaa-Regular.ttf", "Comfortaa-Bold.ttf");
  library.RegisterFamily(std::string(kIcons), "MaterialIcons-Regular.ttf",
                         "MaterialIcons-Regular.ttf");
}

void Register() {
  Register(engine::FontLibrary::Current());
}

}  // namespace quillora::ui::fonts
