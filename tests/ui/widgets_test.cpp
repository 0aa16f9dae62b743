// The visual kit's builders: the nodes they make behave as screens rely on (touches, toggles,
// modals that block, progress, stacked lists).

#include <gtest/gtest.h>

#include <array>

#include "engine/scene/button.h"
#include "engine/scene/hit_test.h"
#include "engine/scene/node.h"
#include "engine/scene/scroll_view.h"
#include "engine/scene/text_input.h"
#include "engine/scene/text_label.h"
#include "tests/engine/loop_fixture.h"
#include "ui/kit.h"

namespace quillora::ui {
namespace {

using engine::Node;

class WidgetsTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root = Node::NewUi("Screen");
    root->SetSize({1080, 1920});
    Background(*root);
  }
  bool TapAt(glm::vec2 p) {
    std::array<Node*, 1> roots{root.get()};
    return engine::Tap(roots, p);
  }
  std::unique_ptr<Node> root;
};

TEST_F(WidgetsTest, ButtonsTakeTapsOnTheirPanelAndTheBackgroundTakesNone) {
  int clicks = 0;
  Node& play = AddPrimaryButton(*root, "Play", "Play", Anchor::Bottom, {0, 200});
  OnClick(play, [&] { ++clicks; });
  // The button's centre: 200 above the bottom edge plus half its height.
  EXPECT_TRUE(TapAt({0, -960 + 200 + metrics::kButtonHeight / 2}));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(TapAt({0, 0}));  // the background lets touches through to nothing
  ASSERT_NE(ButtonLabel(play), nullptr);
  EXPECT_EQ(ButtonLabel(play)->GetText(), "Play");
}

TEST_F(WidgetsTest, ToggleFlipsOnTapAndTellsItsListeners) {
  auto& toggle = AddToggle(*root, "Sound", true, Anchor::Center, {0, 0});
  std::vector<bool> seen;
  toggle.AddChangedListener([&](bool on) { seen.push_back(on); });
  EXPECT_TRUE(TapAt({0, 0}));
  EXPECT_FALSE(toggle.IsOn());
  toggle.SetOn(false);  // no change, no call
  EXPECT_TRUE(TapAt({0, 0}));
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  eng().RunFor(0.5);
  // The knob ends on the "on" side.
  EXPECT_GT(root->Find("Knob")->AnchoredPosition().x, 0);
}

TEST_F(WidgetsTest, ModalBlocksTheScreenBelowUntilClosed) {
  int clicks = 0;
  Node& button = AddPrimaryButton(*root, "Spin", "Spin", Anchor::Center, {0, 0});
  OnClick(button, [&] { ++clicks; });
  Modal modal = OpenModal(*root, "Quit", {800, 600});
  EXPECT_TRUE(TapAt({0, 700}));  // on the dim: taken, nothing pressed
  EXPECT_TRUE(TapAt({0, 0}));    // on the card, over the button
  EXPECT_EQ(clicks, 0);
  CloseModal(modal.root);
  eng().RunFor(0.3);
  engine::FlushDestroyedNodes();
  EXPECT_EQ(root->Find("Quit"), nullptr);
  EXPECT_TRUE(TapAt({0, 0}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetsTest, TextFieldFocusesOnTapAndKeepsItsLimit) {
  auto& input = AddTextField(*root, "Name", "Name", Anchor::Center, {0, 0}, {700, 130}, 5);
  EXPECT_TRUE(TapAt({0, 0}));
  EXPECT_TRUE(input.IsFocused());
  input.Type("Héloïse");
  EXPECT_EQ(input.GetText(), "Héloï");
  EXPECT_NE(input.GetNode().FindComponent<engine::Text>("Text"), nullptr);
}

TEST_F(WidgetsTest, ProgressAndStackedListsTakeTheirSizes) {
  Node& bar = AddProgressBar(*root, "Loading", Anchor::Center, {0, 0}, {800, 30});
  SetProgress(bar, 0.5f, false);
  EXPECT_FLOAT_EQ(bar.Find("Fill")->Size().x, 400);
  SetProgress(bar, 0.01f, false);
  EXPECT_FLOAT_EQ(bar.Find("Fill")->Size().x, 30);  // never thinner than round
  SetProgress(bar, 0, false);
  EXPECT_FALSE(bar.Find("Fill")->ActiveSelf());

  ScrollList list = AddScrollList(*root, "Players", Anchor::Center, {0, 0}, {900, 600});
  for (int i = 0; i < 8; ++i)
    AddPanel(list.content, "Row" + std::to_string(i), Anchor::Top, {0, 0}, {0, 120});
  EXPECT_FLOAT_EQ(StackVertically(list.content, 20), 8 * 120 + 7 * 20);
  auto* scroll = list.view.GetComponent<engine::ScrollView>();
  scroll->Refresh();
  // At the top the first row's top edge sits at the viewport's top edge.
  EXPECT_NEAR(list.content.Find("Row0")->WorldCorners()[1].y, 300, 1e-3);
  scroll->SetVerticalPosition(0);
  EXPECT_NEAR(list.content.Find("Row7")->WorldCorners()[0].y, -300, 1e-3);
}

}  // namespace
}  // namespace quillora::ui
