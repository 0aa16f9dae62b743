/*
 * Checks scene components straight after each call, without running a single engine frame. Buttons
 * are pressed either directly through Click or through Tap, which takes root nodes and a point and
 * goes by what is drawn on top. Text inputs share one focus, so focusing one ends the edit of
 * another. The scroll view turns a position from 0 (bottom) to 1 (top) into a place for its
 * content node.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/button.h"
#include "engine/scene/hit_test.h"
#include "engine/scene/image.h"
#include "engine/scene/node.h"
#include "engine/scene/opacity_group.h"
#include "engine/scene/scroll_view.h"
#include "engine/scene/text_input.h"
#include "tests/engine/loop_fixture.h"

namespace quillora::testing {
namespace {

using namespace engine;

class SceneComponentsTest : public EngineTest {};

TEST_F(SceneComponentsTest, ButtonRunsListenersOnlyWhenPressable) {
  Node root("Root");
  Node& node = root.AddChild("Spin");
  auto& button = node.AddComponent<Button>();
  std::vector<std::string> calls;
  // The first listener reads this id when the press happens, not when it is added, so it can be
  // filled in below.
  int second = 0;
  button.AddListener([&] {
    calls.push_back("first");
    button.RemoveListener(second);  // removing during a press does not break the press
  });
  second = button.AddListener([&] { calls.push_back("second"); });

  EXPECT_TRUE(button.Click());
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  // The first listener now removes an id that is already gone; that must do no harm, and only
  // "first" is added.
  EXPECT_TRUE(button.Click());
  EXPECT_EQ(calls.size(), 3u) << "the removed listener is gone from the next press on";

  button.interactable = false;
  EXPECT_FALSE(button.Click());
  button.interactable = true;
  root.SetActive(false);
  EXPECT_FALSE(button.Click());
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(SceneComponentsTest, TextInputTypingFocusAndEndOfEdit) {
  Node root("Root");
  auto& name = root.AddChild("Name").AddComponent<TextInput>();
  auto& other = root.AddChild("Other").AddComponent<TextInput>();
  std::vector<std::string> ended;
  name.AddEndEditListener([&](const std::string& t) { ended.push_back(t); });
  name.SetCharacterLimit(6);

  name.SetText("Player 3");
  EXPECT_EQ(name.GetText(), "Player") << "cut to the limit";
  name.Focus();
  EXPECT_TRUE(name.IsFocused());
  name.Type("Женя");  // focus selects everything, so typing replaces it
  EXPECT_EQ(name.GetText(), "Женя");
  name.Type("Δέλτα");
  EXPECT_EQ(name.GetText(), "ЖеняΔέ") << "the limit counts characters, not bytes";
  name.Backspace();
  EXPECT_EQ(name.GetText(), "ЖеняΔ");
  // The caret goes from 5, the end, to 3; extending by one then selects the character at index 3.
  name.MoveCaret(-2);
  name.MoveCaret(1, /*extend=*/true);
  EXPECT_EQ(name.SelectedText(), "я");
  name.Type("\nx");
  EXPECT_EQ(name.GetText(), "ЖенxΔ") << "line breaks are not typed into a one-line input";

  other.Focus();  // taking the focus ends the other input's editing
  EXPECT_FALSE(name.IsFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"ЖенxΔ"}));
  name.EndEdit();
  EXPECT_EQ(ended.size(), 1u) << "an input that is not being edited does not end again";
}

TEST_F(SceneComponentsTest, FocusedInputThatGoesAwayReleasesTheFocus) {
  auto root = Node::New("Root");
  root->AddChild("Name").AddComponent<TextInput>().Focus();
  ASSERT_NE(TextInput::Focused(), nullptr);
  // No EndEdit comes first, so the teardown itself has to clear the shared focus, which would
  // otherwise point at freed memory.
  root.reset();
  EXPECT_EQ(TextInput::Focused(), nullptr);
}

TEST_F(SceneComponentsTest, ScrollPositionPlacesTheContentInTheViewport) {
  Node view("List");
  view.SetSize({1000, 1000});
  Node& content = view.AddUiChild("Content");
  content.SetAnchors({0, 1}, {1, 1});
  content.SetPivot({0.5f, 1});
  content.SetSizeDelta({0, 3000});
  auto& scroll = view.AddComponent<ScrollView>();
  // The view spans y from -500 to 500 about its centre, so these insets leave a viewport from -300
  // to 100.
  scroll.SetInsets({400, 200, 0, 0});  // top, bottom: the viewport is 400 high
  scroll.SetContent(&content);
  auto contentTop = [&] { return content.LocalPosition().y + content.LocalRect().Max().y; };
  auto contentBottom = [&] { return content.LocalPosition().y + content.LocalRect().min.y; };

  EXPECT_FLOAT_EQ(scroll.Viewport().size.y, 400);
  EXPECT_FLOAT_EQ(contentTop(), 100) << "at the top, the content's top edge meets the viewport's";
  scroll.SetVerticalPosition(0);
  EXPECT_FLOAT_EQ(contentBottom(), -300) << "at the bottom, the bottom edges meet";
  // Content of 3000 in a viewport of 400 leaves 2600 to scroll; half of that lifts the content by
  // 1300.
  scroll.SetVerticalPosition(0.5f);
  EXPECT_FLOAT_EQ(contentTop(), 100 + 1300);
  scroll.ScrollBy({0, 260});  // a drag up by a tenth of the scrollable range
  EXPECT_NEAR(scroll.VerticalPosition(), 0.4f, 1e-5f);
  scroll.SetVerticalPosition(7);
  EXPECT_EQ(scroll.VerticalPosition(), 1);
}

TEST_F(SceneComponentsTest, TapsGoToTheTopMostTargetAndBlockersStopThem) {
  Node screen("Screen");
  screen.SetSize({1080, 1920});
  Node& buttonNode = screen.AddUiChild("Play");
  buttonNode.SetSize({400, 200});
  Node& icon = buttonNode.AddUiChild("Icon");  // an image on the button bubbles up to it
  icon.SetSize({100, 100});
  icon.AddComponent<Image>("play");
  int plays = 0;
  buttonNode.AddComponent<Button>().AddListener([&] { ++plays; });
  Node& blocker = screen.AddUiChild("Blocker");
  blocker.SetAnchors({0, 0}, {1, 1});
  blocker.SetSizeDelta({0, 0});
  blocker.AddComponent<Image>();
  Node* roots[] = {&screen};

  // Tap returns true although no button ran: it reports that something caught the touch, here the
  // blocker's image.
  EXPECT_TRUE(Tap(roots, {0, 0}));
  EXPECT_EQ(plays, 0) << "the full-screen blocker is drawn over the button";
  blocker.SetActive(false);
  EXPECT_TRUE(Tap(roots, {10, 10}));
  EXPECT_EQ(plays, 1);
  blocker.SetActive(true);
  blocker.GetOrAddComponent<OpacityGroup>().blocksRaycasts = false;
  // This point misses the icon, which reaches 50 from the centre, but lies within the button's
  // half width of 200.
  EXPECT_TRUE(Tap(roots, {150, 0}));
  EXPECT_EQ(plays, 2);
  // The point is inside the screen, which reaches 540 by 960 from its centre, but the screen has
  // no image and the blocker lets touches through.
  EXPECT_FALSE(Tap(roots, {500, 900})) << "nothing catches touches there";
}

}  // namespace
}  // namespace quillora::testing
