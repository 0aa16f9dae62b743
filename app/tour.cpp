/*
 * Drives the game from a text script and saves pictures of what it shows. ParseTour turns the
 * lines into steps, and RunTour plays them in order against the window. The game advances through
 * the frame lambda, which runs one fixed step and also takes an automatic picture of a state that
 * lasts long enough; the waits are loops around it. Typing, keys and taps go in as input, so those
 * steps run two frames afterwards for the game to handle it.
 */
#include "app/tour.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include <fmt/format.h>

#include "app/game_window.h"
#include "app/screen_state.h"
#include "engine/scene/node.h"
#include "engine/scene/text_input.h"
#include "engine/screens/screen_manager.h"
#include "platform/context.h"

namespace quillora::app {
namespace {

// Game time per tour frame: the tour runs in game time, as fast as the machine draws.
constexpr double kStep = 1.0 / 60;

std::string StateOf() {
  return ScreenState();
}

// The state "Player+Settings" becomes "Player-Settings". The cast matters because isalnum is
// undefined for negative char values, which non-ASCII bytes can be.
std::string FileSafe(std::string text) {
  for (char& c : text)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '-';
  return text.empty() ? "screen" : text;
}

// The top-most visible node with this name: the last root first.
engine::Node* FindVisible(GameWindow& window, const std::string& name) {
  std::vector<engine::Node*> roots = window.Roots();
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    engine::Node* root = *it;
    if (!root || !root->ActiveInHierarchy()) continue;
    std::vector<engine::Node*> found;
    std::function<void(engine::Node&)> walk = [&](engine::Node& n) {
      if (!n.ActiveSelf()) return;
      if (n.Name() == name && n.IsUi()) found.push_back(&n);
      for (const auto& c : n.Children()) walk(*c);
    };
    walk(*root);
    // The last drawn is on top.
    if (!found.empty()) return found.back();
  }
  return nullptr;
}

SDL_Keycode KeyNamed(const std::string& name) {
  return SDL_GetKeyFromName(name.c_str());
}

}  // namespace

const std::string& DefaultTourScript() {
  static const std::string script =
      R"(# The built-in tour: from the loading screen through every screen registered so far.
shot loading
wait 0.4
shot loading-progress
# A first start stays on the loading screen, which shows the onboarding once the packs are in.
wait 3
shot first-screen
# A first start: the onboarding's segment, survey and player pages, then the packs.
tap Friends
wait 1
shot onboarding-survey
tap Survey1Choice2
tap Survey2Choice1
tap Continue
wait 3
shot onboarding-players
type Anna
key Return
tap AddPlayer
type Ben
key Return
wait 1
tap Play
wait-screen Level 10
wait 3.5
shot level
tap Cat_3
tap Cat_1
wait 1
shot level-picked
turn
wait 0.6
shot landscape
turn
wait 0.6
# The game with the packs picked above: the wheel, a spin, the close-up, the name, the card.
tap Play
wait-screen Game 10
wait 4
shot game-wheel
tap SpinButton
wait 1.5
shot game-spin
wait 3.2
shot game-close-up
wait 2.5
shot game-name
wait 5
shot game-card
)";
  return script;
}

// A bad line empties the result even if earlier lines were good, so no half-parsed script comes
// back. A script of nothing but comments is empty too, and `error` is left untouched on success,
// so pass it in empty to tell the two apart.
std::vector<TourStep> ParseTour(const std::string& script, std::string* error) {
  std::vector<TourStep> steps;
  std::istringstream in(script);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = fmt::format("line {}: {}", number, why);
    return std::vector<TourStep>{};
  };
  while (std::getline(in, line)) {
    ++number;
    // The cut applies anywhere in the line, so the text of a type step cannot contain a '#'.
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    TourStep step;
    step.line = number;
    if (!(words >> step.verb)) continue;
    std::string rest;
    std::getline(words, rest);
    rest.erase(0, rest.find_first_not_of(' '));
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r')) rest.pop_back();
    // Empty text takes the fallback; otherwise the whole text must be a number of zero or more.
    // "3s" fails because stod uses one character of two, and !(v >= 0) also turns away NaN, which
    // v < 0 would let through.
    auto number_of = [&](const std::string& text, double fallback) -> std::optional<double> {
      if (text.empty()) return fallback;
      try {
        size_t used = 0;
        double v = std::stod(text, &used);
        if (used != text.size() || !(v >= 0)) return std::nullopt;
        return v;
      } catch (...) {
        return std::nullopt;
      }
    };
    // "Level 10" gives the name Level and 10 seconds, "Friends" the name alone with the fallback.
    // A last word that is no number stays part of the name, so names may contain spaces, but one
    // ending in a number needs its seconds written out.
    auto split = [&](double fallback) -> bool {
      // NAME [SECONDS]
      auto space = rest.rfind(' ');
      std::string last = space == std::string::npos ? "" : rest.substr(space + 1);
      if (auto v = number_of(last, fallback); v && !last.empty()) {
        step.argument = rest.substr(0, space);
        step.seconds = *v;
      } else {
        step.argument = rest;
        step.seconds = fallback;
      }
      return !step.argument.empty();
    };
    if (step.verb == "wait" || step.verb == "wait-change") {
      auto v = number_of(rest, step.verb == "wait" ? 1 : 20);
      if (!v) return fail("a number of seconds expected");
      step.seconds = *v;
    } else if (step.verb == "wait-screen") {
      if (!split(20)) return fail("a screen name expected");
    } else if (step.verb == "tap") {
      if (!split(5)) return fail("a node name expected");
    } else if (step.verb == "type" || step.verb == "shot" || step.verb == "load" ||
               step.verb == "key") {
      step.argument = rest;
      if (rest.empty() && step.verb != "shot") return fail("an argument expected");
    } else if (step.verb == "turn") {
    } else {
      return fail("unknown step \"" + step.verb + "\"");
    }
    steps.push_back(step);
  }
  return steps;
}

TourResult RunTour(GameWindow& window, const std::vector<TourStep>& steps,
                   const std::string& folder) {
  TourResult result;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  window.SetFixedStep(kStep);
  std::string lastState = "";
  bool running = true;
  auto shoot = [&](const std::string& label) {
    // The number moves on only after a successful write, so the files count up without gaps:
    // 01-loading.png, then 02 and so on.
    std::string name = fmt::format("{:02d}-{}.png", result.pictures + 1, FileSafe(label));
    std::string path = (std::filesystem::path(folder) / name).string();
    if (window.SavePng(path)) {
      ++result.pictures;
      result.files.push_back(path);
    } else {
      std::fprintf(stderr, "tour: could not write %s\n", path.c_str());
    }
  };
  // A frame; a new screen state gets its picture once it has settled for a moment.
  double settled = 0;
  auto frame = [&] {
    running = running && window.Frame();
    std::string state = StateOf();
    if (state != lastState) {
      lastState = state;
      settled = 0;
    } else if (settled >= 0) {
      settled += kStep;
      // With steps of 1/60 s this is about 42 unchanged frames. The -1 marks the state as
      // pictured, so it gets no second automatic picture while it lasts; coming back to it later
      // counts as a change and gives another.
      if (settled >= 0.7) {
        shoot(state);
        settled = -1;  // shot
      }
    }
  };
  auto runFor = [&](double seconds) {
    for (double t = 0; t < seconds && running; t += kStep) frame();
  };
  // The condition is tested before each frame and once more at the end, so something already true
  // costs no frame, and zero seconds still means one test.
  auto runUntil = [&](double seconds, auto done) {
    for (double t = 0; t < seconds && running; t += kStep) {
      if (done()) return true;
      frame();
    }
    return done();
  };
  auto& screens = engine::ScreenManager::Current();
  // The screen a start asks for is made at the end of its first frame: the first picture
  // shows the loading screen, not the empty window before it.
  frame();
  for (const TourStep& step : steps) {
    if (!running) break;
    bool ok = true;
    if (step.verb == "wait") {
      runFor(step.seconds);
    } else if (step.verb == "wait-screen") {
      ok = runUntil(step.seconds, [&] { return screens.ActiveScreenName() == step.argument; });
    } else if (step.verb == "wait-change") {
      // Taken when the step starts: a change that an earlier step already caused does not count,
      // and this step waits for another.
      std::string from = StateOf();
      ok = runUntil(step.seconds, [&] { return StateOf() != from; });
    } else if (step.verb == "tap") {
      // The successful lookup is the last thing runUntil does, so no frame can have removed the
      // node before its corners are read.
      engine::Node* node = nullptr;
      ok = runUntil(step.seconds, [&] {
        node = FindVisible(window, step.argument);
        return node && node->ActiveInHierarchy();
      });
      if (ok) {
        auto corners = node->WorldCorners();
        glm::vec2 centre = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
        window.PushTap(centre);
        runFor(kStep * 2);
      }
    } else if (step.verb == "type") {
      SDL_Event event{};
      event.type = SDL_TEXTINPUT;
      // SDL's text event has a small fixed buffer and snprintf cuts longer text to fit, so split a
      // long entry over several type steps.
      std::snprintf(event.text.text, sizeof event.text.text, "%s", step.argument.c_str());
      SDL_PushEvent(&event);
      runFor(kStep * 2);
    } else if (step.verb == "key") {
      SDL_Event event{};
      event.type = SDL_KEYDOWN;
      event.key.state = SDL_PRESSED;
      event.key.keysym.sym = KeyNamed(step.argument);
      ok = event.key.keysym.sym != SDLK_UNKNOWN;
      if (ok) SDL_PushEvent(&event);
      runFor(kStep * 2);
    } else if (step.verb == "load") {
      ok = screens.LoadScreen(step.argument);
      runFor(kStep * 2);
    } else if (step.verb == "turn") {
      window.GetWindow().Turn();
      runFor(kStep * 2);
    } else if (step.verb == "shot") {
      shoot(step.argument.empty() ? StateOf() : step.argument);
    }
    // A step can also land here because the window ended during its wait; the loop then stops
    // before the next step.
    if (!ok) {
      ++result.failedSteps;
      std::fprintf(stderr, "tour: line %d: %s %s did not happen (on %s)\n", step.line,
                   step.verb.c_str(), step.argument.c_str(), StateOf().c_str());
    }
  }
  return result;
}

}  // namespace quillora::app
