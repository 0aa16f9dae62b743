// Input through the real SDL event queue: events pushed with SDL_PushEvent, read by the
// window's frame like a player's touches and keys.

#include <SDL.h>

#include <cstring>
#include <vector>

#include "engine/scene/button.h"
#include "engine/scene/opacity_group.h"
#include "engine/scene/scroll_view.h"
#include "engine/scene/text_input.h"
#include "engine/scene/text_label.h"
#include "engine/screens/back_action.h"
#include "platform/sound_effects.h"
#include "storage/game_data.h"
#include "tests/render/window_fixture.h"
#include "ui/kit.h"

namespace quillora::testing {
namespace {

using engine::Node;
using ui::Anchor;

class InputTest : public WindowTest {};

TEST_F(InputTest, TapsReachTheButtonOnlyWhenNothingAboveBlocksThem) {
  struct Row {
    const char* name;
    bool overlayBlocks;  // the overlay's opacity group blocks touches
    bool overlayActive;
    int clicks;
  };
  for (const Row& row : {Row{"a blocking overlay takes the tap", true, true, 0},
                         Row{"an overlay that lets touches through", false, true, 1},
                         Row{"an inactive overlay is not there", true, false, 1}}) {
    SCOPED_TRACE(row.name);
    Node& root = Root();
    int clicks = 0;
    Node& button = ui::AddPrimaryButton(root, "Spin", "Spin", Anchor::Center, {0, 0});
    ui::OnClick(button, [&] { ++clicks; });
    ui::Modal modal = ui::OpenModal(root, "Overlay", {600, 300});
    modal.card.SetAnchoredPosition(
        {0, 600});  // the card is elsewhere: only the dim covers the button
    modal.root.GetComponent<engine::OpacityGroup>()->blocksRaycasts = row.overlayBlocks;
    modal.root.SetActive(row.overlayActive);
    RunFrames(20);  // the modal's fade-in is over
    Window().PushTap({0, 0});
    RunFrames(3);
    EXPECT_EQ(clicks, row.clicks);
    button.Destroy();
    modal.root.Destroy();
    RunFrames(1);
  }
}

// A tap on a button asks for the tap sound, unless the player switched sound off.
TEST_F(InputTest, AButtonTapSoundsOnlyWithTheSoundSwitchOn) {
  Node& button = ui::AddPrimaryButton(Root(), "Spin", "Spin", Anchor::Center, {0, 0});
  int clicks = 0;
  ui::OnClick(button, [&] { ++clicks; });
  RunFrames(2);
  const int before = SoundEffects::Current().Count(SoundEffect::ButtonTap);
  Window().PushTap({0, 0});
  RunFrames(3);
  EXPECT_EQ(SoundEffects::Current().Count(SoundEffect::ButtonTap), before + 1);
  GameData::SetSound(false);
  Window().PushTap({0, 0});
  RunFrames(3);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(SoundEffects::Current().Count(SoundEffect::ButtonTap), before + 1);
}

TEST_F(InputTest, ADragScrollsTheListAndAFlickKeepsItGliding) {
  ui::ScrollList list = ui::AddScrollList(Root(), "List", Anchor::Center, {0, 0}, {900, 1200});
  for (int i = 0; i < 30; ++i)
    ui::AddPanel(list.content, "Row" + std::to_string(i), Anchor::Top, {0, 0}, {0, 140});
  ui::StackVertically(list.content, 16);
  auto* scroll = list.view.GetComponent<engine::ScrollView>();
  scroll->Refresh();
  RunFrames(1);
  ASSERT_FLOAT_EQ(scroll->VerticalPosition(), 1);  // at the top

  // A slow drag upwards: the content follows the finger by the distance dragged.
  PushMouse(SDL_MOUSEBUTTONDOWN, {0, -300});
  RunFrames(1);
  for (int step = 1; step <= 10; ++step) {
    PushMouse(SDL_MOUSEMOTION, {0, -300 + 40.0f * step});
    RunFrames(1);
  }
  float content = list.content.AnchoredPosition().y;
  EXPECT_NEAR(content, 400, 1);
  RunFrames(10);  // held still before letting go: no glide
  PushMouse(SDL_MOUSEBUTTONUP, {0, 100});
  RunFrames(10);
  EXPECT_NEAR(list.content.AnchoredPosition().y, content, 1);

  // A flick: fast moves and an immediate release; the list goes on after the finger is gone.
  PushMouse(SDL_MOUSEBUTTONDOWN, {0, -300});
  RunFrames(1);
  for (int step = 1; step <= 3; ++step) {
    PushMouse(SDL_MOUSEMOTION, {0, -300 + 60.0f * step});
    RunFrames(1);
  }
  PushMouse(SDL_MOUSEBUTTONUP, {0, -120});
  RunFrames(1);
  float released = list.content.AnchoredPosition().y;
  RunFrames(20);
  EXPECT_GT(list.content.AnchoredPosition().y, released + 20);
  EXPECT_LT(scroll->VerticalPosition(), 1);
}

TEST_F(InputTest, TypedTextAndAnInputMethodCompositionLandInTheFocusedInput) {
  ui::fonts::Register();
  engine::TextInput& input =
      ui::AddTextField(Root(), "Name", "Name", Anchor::Center, {0, 0}, {800, 130});
  Window().PushTap({0, 0});
  RunFrames(2);
  ASSERT_TRUE(input.IsFocused());

  SDL_Event typed{};
  typed.type = SDL_TEXTINPUT;
  std::strcpy(typed.text.text, "Zoé ");
  Push(typed);
  RunFrames(1);
  // The input method composes (pinyin "ni"), shown at the caret but not yet in the text ...
  SDL_Event editing{};
  editing.type = SDL_TEXTEDITING;
  std::strcpy(editing.edit.text, "ni");
  editing.edit.start = 2;
  Push(editing);
  RunFrames(1);
  EXPECT_EQ(Window().Input().Composition(), "ni");
  EXPECT_EQ(input.GetText(), "Zoé ");
  // ... then commits its choice.
  SDL_Event commit{};
  commit.type = SDL_TEXTINPUT;
  std::strcpy(commit.text.text, "你");
  Push(commit);
  RunFrames(1);
  EXPECT_EQ(input.GetText(), "Zoé 你");
  EXPECT_EQ(Window().Input().Composition(), "");

  auto key = [&](SDL_Keycode code, Uint16 mod = KMOD_NONE) {
    PushKey(code, mod);
    RunFrames(1);
  };
  key(SDLK_BACKSPACE);
  EXPECT_EQ(input.GetText(), "Zoé ");
  key(SDLK_HOME);
  key(SDLK_DELETE);
  EXPECT_EQ(input.GetText(), "oé ");
  key(SDLK_a, KMOD_LCTRL);
  EXPECT_EQ(input.SelectedText(), "oé ");
  std::string done;
  input.AddEndEditListener([&](const std::string& text) { done = text; });
  key(SDLK_RETURN);
  EXPECT_FALSE(input.IsFocused());
  EXPECT_EQ(done, "oé ");
}

// The editing keys of a desktop keyboard, each sequence from "abcd" with the caret at its end.
// A plain letter is the player's text, not its Ctrl shortcut.
TEST_F(InputTest, EditingKeysMoveTheCaretAndEditAroundIt) {
  struct Key {
    SDL_Keycode code;
    Uint16 mod;
  };
  struct Row {
    const char* name;
    std::vector<Key> keys;
    const char* text;
    const char* selected;
  };
  const Row rows[] = {
      {"left twice, backspace", {{SDLK_LEFT, 0}, {SDLK_LEFT, 0}, {SDLK_BACKSPACE, 0}}, "acd", ""},
      {"home, right, delete", {{SDLK_HOME, 0}, {SDLK_RIGHT, 0}, {SDLK_DELETE, 0}}, "acd", ""},
      {"home, end, backspace", {{SDLK_HOME, 0}, {SDLK_END, 0}, {SDLK_BACKSPACE, 0}}, "abc", ""},
      {"shift+left twice selects",
       {{SDLK_LEFT, KMOD_LSHIFT}, {SDLK_LEFT, KMOD_LSHIFT}},
       "abcd",
       "cd"},
      {"shift+home selects to the start",
       {{SDLK_LEFT, 0}, {SDLK_HOME, KMOD_LSHIFT}},
       "abcd",
       "abc"},
      {"home, shift+right selects the first",
       {{SDLK_HOME, 0}, {SDLK_RIGHT, KMOD_LSHIFT}},
       "abcd",
       "a"},
      {"ctrl+x cuts the selection", {{SDLK_HOME, KMOD_LSHIFT}, {SDLK_x, KMOD_LCTRL}}, "", ""},
      {"ctrl+c keeps it", {{SDLK_HOME, KMOD_LSHIFT}, {SDLK_c, KMOD_LCTRL}}, "abcd", "abcd"},
      {"a plain a selects nothing", {{SDLK_a, 0}}, "abcd", ""},
      {"a plain x cuts nothing", {{SDLK_HOME, KMOD_LSHIFT}, {SDLK_x, 0}}, "abcd", "abcd"},
      {"ctrl+a selects all", {{SDLK_LEFT, 0}, {SDLK_a, KMOD_LCTRL}}, "abcd", "abcd"},
  };
  ui::fonts::Register();
  engine::TextInput& input =
      ui::AddTextField(Root(), "Name", "Name", Anchor::Center, {0, 0}, {800, 130});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    input.SetText("abcd");
    input.Focus();
    input.MoveCaret(1 << 20);
    RunFrames(1);
    for (const Key& key : row.keys) {
      PushKey(key.code, key.mod);
      RunFrames(1);
    }
    EXPECT_EQ(input.GetText(), row.text);
    EXPECT_EQ(input.SelectedText(), row.selected);
  }
}

// In a field whose text wraps (the own-challenge editor's), the caret at the end of the text
// stands on the last line; it was drawn on the first line, at the last character's x.
TEST_F(InputTest, TheCaretOfAWrappedTextStandsOnTheLineOfItsCharacter) {
  ui::fonts::Register();
  engine::TextInput& input =
      ui::AddTextField(Root(), "Story", "", Anchor::Center, {0, 0}, {900, 420}, 280);
  auto* shown = input.GetNode().FindComponent<engine::Text>("Text");
  ASSERT_NE(shown, nullptr);
  shown->SetWrap(true);
  shown->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Top);
  input.SetText("A first line that runs on and on and then wraps onto a second line here");
  input.Focus();
  input.MoveCaret(1 << 20);
  // The caret blinks; frames on the clock's second run until it is on.
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  int lowest = -1, highest = -1;
  for (int frame = 0; frame < 90 && lowest < 0; ++frame) {
    RunFrames(1);
    Window().Draw();
    pixels = Window().Capture(&width, &height);
    // The caret's teal (0.13, 0.88, 0.83), thin and so blended: green and blue well above red,
    // which nothing else in the field is.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
        if (int(p[1]) - int(p[0]) > 50 && int(p[2]) - int(p[0]) > 40) {
          if (highest < 0) highest = y;
          lowest = y;
        }
      }
  }
  ASSERT_GE(lowest, 0) << "no caret drawn";
  // Rows from the top: the first line's baseline is about 80 units below the field's top (the
  // text's inset and its ascent); the caret's top is below it.
  const glm::vec2 firstLine = Window().ToWindow({0, 210 - 80}) * Window().GetWindow().PixelRatio();
  EXPECT_GT(highest, int(firstLine.y)) << "the caret is on the first line";
}

// Escape is the phone's back: it reaches the back that the top-most shown layer declares, and
// a button merely named "Back" is no declaration.
TEST_F(InputTest, EscapeRunsTheBackTheTopMostShownLayerDeclares) {
  int screenBack = 0, dialogBack = 0, undeclared = 0;
  ui::OnClick(ui::AddIconButton(Root(), "Back", ui::icons::kBack, Anchor::TopLeft, {40, -40}),
              [&] { ++undeclared; });
  auto escape = [&] {
    PushKey(SDLK_ESCAPE);
    RunFrames(1);
  };
  // A back that runs sounds like the tap on its button; one that finds nothing is silent.
  auto taps = [] { return SoundEffects::Current().Count(SoundEffect::ButtonTap); };
  const int silent = taps();
  escape();
  EXPECT_EQ(undeclared, 0) << "a button was pressed for its name";
  EXPECT_EQ(taps(), silent) << "nothing went back";
  Root().AddComponent<engine::BackAction>([&] { ++screenBack; });
  escape();
  EXPECT_EQ(screenBack, 1);
  EXPECT_EQ(taps(), silent + 1);

  ui::Modal modal = ui::OpenModal(Root(), "Dialog", {600, 400});
  Node& close =
      ui::AddIconButton(modal.card, "Close", ui::icons::kClose, Anchor::TopRight, {-20, -20});
  ui::OnClick(close, [&] { ++dialogBack; });
  engine::BackAction::Press(modal.root, close);
  escape();
  EXPECT_EQ(dialogBack, 1);
  EXPECT_EQ(screenBack, 1) << "the screen answered under its dialog";
  // While the dialog's button cannot be pressed, back waits with it.
  close.SetActive(false);
  const int beforeWaiting = taps();
  escape();
  EXPECT_EQ(dialogBack, 1);
  EXPECT_EQ(screenBack, 1);
  EXPECT_EQ(taps(), beforeWaiting) << "a back that waits is silent";
  modal.root.SetActive(false);
  escape();
  EXPECT_EQ(screenBack, 2);
  EXPECT_EQ(undeclared, 0);
}

}  // namespace
}  // namespace quillora::testing
