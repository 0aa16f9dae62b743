/*
 * Recomputes the line's width every frame from the title's current width, and does nothing once
 * either node is gone.
 */
#include "packs/level_separation_line_calc.h"

#include <algorithm>

#include "engine/scene/text_label.h"

namespace quillora {

LevelSeparationLineCalc::LevelSeparationLineCalc(engine::Node& title, engine::Node& line)
    : _title(title.Ref()), _line(line.Ref()) {
  EveryFrame([this] { Update(); });
}

void LevelSeparationLineCalc::Update() {
  engine::Node* title = _title.Get();
  engine::Node* line = _line.Get();
  if (!title || !line) return;
  const auto* text = title->GetComponent<engine::Text>();
  // Text wider than its box counts only as the box. A title 300 wide leaves 975 - 300 - 30 = 645.
  const float titleWidth = text ? std::min(text->PreferredWidth(), title->Size().x) : 0;
  // A gap of 30 between the title and its line.
  line->SetWidth(std::max(0.0f, kFullWidth - titleWidth - 30));
}

}  // namespace quillora
