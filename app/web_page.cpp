#include "app/web_page.h"

#ifdef __EMSCRIPTEN__

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/game_window.h"
#include "app/screen_state.h"
#include "engine/engine.h"
#include "engine/scene/button.h"
#include "engine/scene/hit_test.h"
#include "engine/scene/node.h"
#include "engine/scene/text_input.h"
#include "engine/screens/screen_manager.h"
#include "engine/text/font_library.h"
#include "platform/context.h"
#include "storage/game_data.h"

namespace quillora::app {
namespace {

struct Page {
  GameWindow* window = nullptr;
  std::string in;   // text the page hands in
  std::string out;  // the last answer handed out
  int frames = 0;
  bool hidden = false;
  // The game time the current screen came at, and a game time to stop at (for pictures
  // taken at a given moment of an animation that never ends, as the wheel's float).
  std::string screen;
  double screenSince = 0;
  double pauseAt = -1;
  bool paused = false;
  // The fonts on their way (FetchLaterFonts), fetched after the first frame.
  std::vector<std::string> laterFonts;
  // A still screen: the loop sleeps from `stillSince` (ms, the page's clock) until woken, or
  // until the timer `wakeTimer` for the next timed step fires. The time it sleeps goes to the
  // game clock; a time hidden does not (game time stands still then).
  bool still = false;
  double stillSince = 0;
  double slept = 0;  // seconds slept before the page was hidden
  long wakeTimer = 0;
  bool running = true;     // the browser calls frames
  double keyboardCss = 0;  // CSS pixels of the canvas under the on-screen keyboard
};
Page& ThePage() {
  static Page page;
  return page;
}

// The window rectangle (CSS pixels of the canvas) of a UI node.
nlohmann::json WindowRect(const GameWindow& window, const engine::Node& node) {
  auto corners = node.WorldCorners();
  glm::vec2 a = window.ToWindow(glm::vec2(corners[0])), b = window.ToWindow(glm::vec2(corners[2]));
  glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
  return {{"x", lo.x}, {"y", lo.y}, {"w", hi.x - lo.x}, {"h", hi.y - lo.y}};
}

const char* Answer(const nlohmann::json& value) {
  ThePage().out = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return ThePage().out.c_str();
}

void PushKey(SDL_Keycode key) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = key;
  SDL_PushEvent(&event);
  event.type = SDL_KEYUP;
  event.key.state = SDL_RELEASED;
  SDL_PushEvent(&event);
}

// The page's side of the bridge: Module.quillora, with strings to and from the game's memory.
// The page's hooks (window.quilloraPage, web/shell.js) are told that the game is there.
// clang-format off
EM_JS(void, BindPage, (), {
  var decoder = new TextDecoder();
  var encoder = new TextEncoder();
  function read(ptr) {
    if (!ptr) return "";
    var end = ptr;
    while (HEAPU8[end]) ++end;
    return decoder.decode(HEAPU8.subarray(ptr, end));
  }
  function pass(text) {
    var bytes = encoder.encode(String(text));
    var ptr = Module["_quillora_web_buffer"](bytes.length + 1);
    HEAPU8.set(bytes, ptr);
    HEAPU8[ptr + bytes.length] = 0;
    return ptr;
  }
  function json(ptr) {
    var text = read(ptr);
    return text ? JSON.parse(text) : null;
  }
  Module["quillora"] = {
    state: function() { return json(Module["_quillora_web_state"]()); },
    find: function(name) { return json(Module["_quillora_web_find"](pass(name))); },
    input: function() { return json(Module["_quillora_web_input"]()); },
    edit: function(start, end, text) { return !!Module["_quillora_web_edit"](start, end, pass(text)); },
    select: function(anchor, caret) { Module["_quillora_web_select"](anchor, caret); },
    key: function(name) { return !!Module["_quillora_web_key"](pass(name)); },
    back: function() { return !!Module["_quillora_web_back"](); },
    hidden: function() { Module["_quillora_web_hidden"](); },
    shown: function() { Module["_quillora_web_shown"](); },
    pauseAt: function(seconds) { Module["_quillora_web_pause_at"](seconds); },
    resume: function() { Module["_quillora_web_resume"](); },
    keyboardHeight: function(cssPixels) { Module["_quillora_web_keyboard"](cssPixels); },
    memory: function() { return { wasmHeap: HEAPU8.length }; }
  };
  // A fetch that finished while the screen was still (platform/web/fetch_transfers.cpp).
  Module["quilloraWake"] = function() { Module["_quillora_web_wake"](); };
  var page = window["quilloraPage"];
  if (page && page.bound) page.bound(Module["quillora"]);
});
// clang-format on

// Each frame with its work in seconds; the first one ends the page's loading screen.
// clang-format off
EM_JS(void, TellFrame, (int frame, double seconds), {
  var page = window["quilloraPage"];
  if (page && page.frame) page.frame(frame, seconds);
});
// clang-format on

// Fetches a font file into the page's file system; the game hears of it (arrived or not)
// through quillora_web_font_arrived(index).
// clang-format off
EM_JS(void, FetchFont, (int index, const char* url, const char* path), {
  var from = UTF8ToString(url);
  var to = UTF8ToString(path);
  fetch(from).then(function(response) {
    if (!response.ok) throw new Error("HTTP " + response.status);
    return response.arrayBuffer();
  }).then(function(bytes) {
    FS.writeFile(to, new Uint8Array(bytes));
  }).catch(function(error) {
    console.warn("quillora: the font " + from + " did not come: " + error);
  }).then(function() {
    Module["_quillora_web_font_arrived"](index);
  });
});
// clang-format on

// clang-format off
EM_JS(void, TellKeyboard, (int editing, double x, double y, double w, double h), {
  var page = window["quilloraPage"];
  if (page && page.keyboard) page.keyboard(!!editing, x, y, w, h);
});
// clang-format on

// clang-format off
EM_JS(void, Buzz, (int milliseconds), {
  if (navigator.vibrate) navigator.vibrate(milliseconds);
});
// clang-format on

// clang-format off
EM_JS(void, TellStill, (), {
  var page = window["quilloraPage"];
  if (page && page.still) page.still();
});
// clang-format on

// The browser calls frames unless the page is hidden, a picture holds the game, or the screen
// is still.
void UpdateLoop() {
  Page& page = ThePage();
  const bool run = !page.hidden && !page.paused && !page.still;
  if (run == page.running) return;
  page.running = run;
  if (run)
    emscripten_resume_main_loop();
  else
    emscripten_pause_main_loop();
}

void WakeFromTimer(void*);

// Something happened: a still screen gets its frames again, at the next animation frame.
void Wake() {
  Page& page = ThePage();
  if (!page.still) return;
  page.still = false;
  if (page.wakeTimer) emscripten_clear_timeout(page.wakeTimer);
  page.wakeTimer = 0;
  if (!page.hidden) page.slept += (emscripten_get_now() - page.stillSince) / 1000;
  if (page.window) page.window->Slept(page.slept);
  page.slept = 0;
  UpdateLoop();
}

void WakeFromTimer(void*) {
  ThePage().wakeTimer = 0;
  Wake();
}

void Sleep(double seconds) {
  Page& page = ThePage();
  page.still = true;
  page.stillSince = emscripten_get_now();
  page.slept = 0;
  if (std::isfinite(seconds))
    page.wakeTimer = emscripten_set_timeout(WakeFromTimer, seconds * 1000, nullptr);
  TellStill();
  UpdateLoop();
}

// Every event SDL takes from the page (touches, keys, resizes, focus) wakes a still screen;
// the watch runs as the event is queued, inside the page's own event handler.
int WatchEvent(void*, SDL_Event*) {
  Wake();
  return 0;
}

nlohmann::json FocusedRect() {
  auto* input = engine::TextInput::Focused();
  GameWindow* window = ThePage().window;
  if (!input || !window) return nullptr;
  return WindowRect(*window, input->GetNode());
}

void TellKeyboardNow(bool editing) {
  nlohmann::json rect = editing ? FocusedRect() : nlohmann::json();
  if (rect.is_null()) editing = false;
  TellKeyboard(editing, editing ? rect["x"].get<double>() : 0,
               editing ? rect["y"].get<double>() : 0, editing ? rect["w"].get<double>() : 0,
               editing ? rect["h"].get<double>() : 0);
}

}  // namespace

void AttachWebPage(GameWindow& window) {
  Page& page = ThePage();
  page.window = &window;
  page.frames = 0;
  page.running = true;
  page.still = false;
  window.Input().onTextInput = [](bool editing) { TellKeyboardNow(editing); };
  SDL_AddEventWatch(WatchEvent, nullptr);
  BindPage();
}

void DetachWebPage() {
  Page& page = ThePage();
  SDL_DelEventWatch(WatchEvent, nullptr);
  if (page.wakeTimer) emscripten_clear_timeout(page.wakeTimer);
  page.wakeTimer = 0;
  if (page.window) page.window->Input().onTextInput = nullptr;
  page.window = nullptr;
}

float WebKeyboardHeight() {
  const Page& page = ThePage();
  if (!page.window || page.keyboardCss <= 0) return 0;
  const float scale = page.window->Fit().scale;
  if (!(scale > 0)) return 0;
  return float(page.keyboardCss) * page.window->GetWindow().PixelRatio().y / scale;
}

void WebPageAfterFrame(GameWindow& window) {
  Page& page = ThePage();
  if (&window != page.window) return;
  ++page.frames;
  const double now = Context::Current().Clock().Time();
  if (const std::string& screen = engine::ScreenManager::Current().ActiveScreenName();
      screen != page.screen) {
    page.screen = screen;
    page.screenSince = now;
  }
  if (page.pauseAt >= 0 && now >= page.pauseAt && !page.paused) {
    page.pauseAt = -1;
    page.paused = true;
    UpdateLoop();
  }
  TellFrame(page.frames, window.LastTiming().frameSeconds);
  if (page.frames == 1) {
    const std::string& folder = engine::FontLibrary::Current().Folder();
    for (size_t i = 0; i < page.laterFonts.size(); ++i)
      FetchFont(int(i), ("fonts/" + page.laterFonts[i]).c_str(),
                (folder + "/" + page.laterFonts[i]).c_str());
  }
  // The field follows the game's input as it moves (a panel sliding in, the layout turning).
  if (engine::TextInput::Focused() && page.frames % 10 == 0) TellKeyboardNow(true);
  // A still screen sleeps (a game stopped for a picture at a coming time goes on until then).
  const double idle = window.SecondsIdle();
  if (idle > 0 && page.pauseAt < 0 && !page.paused) {
    if (engine::TextInput::Focused()) TellKeyboardNow(true);
    Sleep(idle);
  }
}

void FetchLaterFonts() {
  engine::FontLibrary& fonts = engine::FontLibrary::Current();
  ThePage().laterFonts = fonts.MissingFiles();
  for (const std::string& file : ThePage().laterFonts) fonts.ExpectFile(file);
}

void WebVibrate(int milliseconds) {
  Buzz(milliseconds);
}

}  // namespace quillora::app

using quillora::app::ThePage;

extern "C" {

// A font of FetchLaterFonts is in the file system now, or did not come (and is then missing,
// as on a desktop without it).
EMSCRIPTEN_KEEPALIVE void quillora_web_font_arrived(int index) {
  auto& page = ThePage();
  if (!page.window || index < 0 || size_t(index) >= page.laterFonts.size()) return;
  quillora::engine::FontLibrary::Current().FileArrived(page.laterFonts[size_t(index)]);
  // Text waiting for it lays out again: a still screen draws it.
  quillora::app::Wake();
}

EMSCRIPTEN_KEEPALIVE char* quillora_web_buffer(int bytes) {
  ThePage().in.assign(size_t(bytes > 0 ? bytes : 1), '\0');
  return ThePage().in.data();
}

// What is on screen and the buttons one could press, in the canvas's CSS pixels.
EMSCRIPTEN_KEEPALIVE const char* quillora_web_state() {
  using namespace quillora::app;
  GameWindow* window = ThePage().window;
  if (!window) return Answer(nullptr);
  nlohmann::json buttons = nlohmann::json::array();
  for (const ButtonSpot& spot : VisibleButtons(*window))
    buttons.push_back({{"name", spot.name}, {"x", spot.window.x}, {"y", spot.window.y}});
  // The roster, as the game holds it (and keeps it between visits).
  nlohmann::json players = nlohmann::json::array();
  for (const auto& player : quillora::GameData::Players()) players.push_back(player.name);
  return Answer({{"screen", ScreenState()},
                 {"buttons", buttons},
                 {"players", players},
                 {"editing", quillora::engine::TextInput::Focused() != nullptr},
                 {"frames", ThePage().frames},
                 {"time", quillora::Context::Current().Clock().Time()},
                 {"screenSince", ThePage().screenSince},
                 {"paused", ThePage().paused},
                 {"still", ThePage().still},
                 {"due", quillora::engine::Current().SecondsUntilNextFrame()},
                 {"tweens", quillora::engine::Current().Tweens().ActiveCount()},
                 {"hidden", ThePage().hidden}});
}

EMSCRIPTEN_KEEPALIVE const char* quillora_web_find(const char* name) {
  using namespace quillora::app;
  GameWindow* window = ThePage().window;
  quillora::engine::Node* node = window ? FindVisibleNode(*window, name) : nullptr;
  if (!node || !node->ActiveInHierarchy()) return Answer(nullptr);
  nlohmann::json answer = WindowRect(*window, *node);
  // Whether a tap on its centre now reaches it and does what it is for: a button may show
  // before it takes taps, and a screen coming in may cover itself until it is ready.
  bool pressable = true;
  if (auto* button = node->GetComponent<quillora::engine::Button>())
    pressable = button->IsPressable();
  else if (auto* input = node->GetComponent<quillora::engine::TextInput>())
    pressable = input->interactable;
  auto corners = node->WorldCorners();
  const glm::vec2 centre = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
  const std::vector<quillora::engine::Node*> roots = window->Roots();
  quillora::engine::Node* hit = quillora::engine::HitTest(roots, centre);
  while (hit && hit != node) hit = hit->Parent();
  pressable = pressable && hit == node;
  answer["pressable"] = pressable;
  return Answer(answer);
}

// The focused input's text, caret and selection anchor (in characters), or null.
EMSCRIPTEN_KEEPALIVE const char* quillora_web_input() {
  using namespace quillora::app;
  auto* input = quillora::engine::TextInput::Focused();
  if (!input) return Answer(nullptr);
  return Answer({{"text", input->GetText()},
                 {"caret", input->Caret()},
                 {"anchor", input->SelectionAnchor()}});
}

// The characters [start, end) of the focused input become `text` (what the keyboard's field
// changed since the last edit: typed, deleted, corrected or composed).
EMSCRIPTEN_KEEPALIVE int quillora_web_edit(int start, int end, const char* text) {
  quillora::app::Wake();
  auto* input = quillora::engine::TextInput::Focused();
  if (!input) return 0;
  std::string typed = text;
  // One line: breaks become spaces, as a paste does.
  for (char& c : typed)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  input->MoveCaret(-(1 << 20), false);
  input->MoveCaret(start, false);
  input->MoveCaret(end - start, true);
  if (start != end || !typed.empty()) input->Type(typed);
  return 1;
}

EMSCRIPTEN_KEEPALIVE void quillora_web_select(int anchor, int caret) {
  quillora::app::Wake();
  auto* input = quillora::engine::TextInput::Focused();
  if (!input) return;
  input->MoveCaret(-(1 << 20), false);
  input->MoveCaret(anchor, false);
  input->MoveCaret(caret - anchor, true);
}

// A key as the game's own keyboard handling gets it (Return ends the editing).
EMSCRIPTEN_KEEPALIVE int quillora_web_key(const char* name) {
  SDL_Keycode key = SDL_GetKeyFromName(name);
  if (key == SDLK_UNKNOWN) return 0;
  quillora::app::PushKey(key);
  return 1;
}

// The browser's back, through the one entry point of every back (the desktop's Escape): a
// text being edited ends first, as the phone's back closes its keyboard. 0 when nothing shown
// declares a back (the page then lets the browser go back, as a phone's app would leave).
EMSCRIPTEN_KEEPALIVE int quillora_web_back() {
  quillora::app::Wake();
  auto* window = ThePage().window;
  if (!window) return 0;
  if (auto* input = quillora::engine::TextInput::Focused()) {
    input->EndEdit();
    return 1;
  }
  const auto answer = quillora::engine::ScreenManager::Current().Back();
  if (answer == quillora::engine::BackAnswer::Ran && window->Input().onTap) window->Input().onTap();
  return answer == quillora::engine::BackAnswer::Nothing ? 0 : 1;
}

// The page was hidden (another app, the phone locked, the tab closing): the game stops where
// it is (game time stands still) until the page is shown again.
EMSCRIPTEN_KEEPALIVE void quillora_web_hidden() {
  auto& page = ThePage();
  // A still screen's sleep counts for the game only until now.
  if (page.still && !page.hidden) page.slept += (emscripten_get_now() - page.stillSince) / 1000;
  page.hidden = true;
  quillora::app::UpdateLoop();
}

// Stops the game at the first frame at or after game time `seconds`; resumed by
// quillora_web_resume.
EMSCRIPTEN_KEEPALIVE void quillora_web_pause_at(double seconds) {
  ThePage().pauseAt = seconds;
  quillora::app::Wake();
}

EMSCRIPTEN_KEEPALIVE void quillora_web_resume() {
  ThePage().paused = false;
  quillora::app::UpdateLoop();
}

EMSCRIPTEN_KEEPALIVE void quillora_web_shown() {
  auto& page = ThePage();
  page.hidden = false;
  // The page may have been drawn over or discarded meanwhile: a frame shows the game again.
  page.stillSince = emscripten_get_now();
  quillora::app::Wake();
  quillora::app::UpdateLoop();
}

// Something the game waits for happened outside its frames (a fetch finished).
EMSCRIPTEN_KEEPALIVE void quillora_web_wake() {
  quillora::app::Wake();
}

// The CSS pixels of the canvas under the on-screen keyboard (0: none), as the page measures
// them from the visible viewport.
EMSCRIPTEN_KEEPALIVE void quillora_web_keyboard(double cssPixels) {
  ThePage().keyboardCss = cssPixels > 0 ? cssPixels : 0;
  quillora::app::Wake();
}

}  // extern "C"

#else

namespace quillora::app {
void AttachWebPage(GameWindow&) {}
void DetachWebPage() {}
void WebPageAfterFrame(GameWindow&) {}
void FetchLaterFonts() {}
float WebKeyboardHeight() {
  return 0;
}
void WebVibrate(int) {}
}  // namespace quillora::app

#endif
