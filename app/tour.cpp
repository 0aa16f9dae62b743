/*
 * Plays a scripted tour of the game: text becomes steps, and steps become input events, waits,
 * measurements and numbered pictures. ParseTour() checks verbs and arguments up front, so
 * RunTour() can take them as given. RunTour() then drives the window frame by frame in fixed game
 * time. Its steps share a `running` flag, which a signal or the window's end clears for good, and
 * a record of the last node looked for, which tells when that node has stopped moving. A step that
 * fails is counted and reported, and the tour goes on.
 */
#include "app/tour.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include <fmt/format.h>

#include "app/frame_report.h"
#include "app/game_window.h"
#include "app/process_metrics.h"
#include "app/screen_state.h"
#include "app/tour_sandbox.h"
#include "engine/scene/button.h"
#include "engine/scene/hit_test.h"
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

// Makes a label fit for a file name: "Player+Settings" gives "Player-Settings", and a '/' cannot
// lead into another folder. The cast is needed because std::isalnum is undefined for negative char
// values. An empty label becomes "screen".
std::string FileSafe(std::string text) {
  for (char& c : text)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '-';
  return text.empty() ? "screen" : text;
}

// The visible nodes with this name, top-most first (the last root and the last drawn first).
std::vector<engine::Node*> FindVisible(GameWindow& window, const std::string& name) {
  std::vector<engine::Node*> found;
  std::function<void(engine::Node&)> walk = [&](engine::Node& n) {
    // An inactive node hides its whole subtree. Testing ActiveSelf() on the way down is enough,
    // since the root was tested in its hierarchy and each parent has passed the same test.
    if (!n.ActiveSelf()) return;
    if (n.Name() == name && n.IsUi()) found.push_back(&n);
    for (const auto& c : n.Children()) walk(*c);
  };
  for (engine::Node* root : window.Roots())
    if (root && root->ActiveInHierarchy()) walk(*root);
  // The walk meets a parent before its children and the roots in order, so reversing also puts a
  // child ahead of a parent with the same name.
  std::reverse(found.begin(), found.end());
  return found;
}

// Corners 0 and 2 are used as opposite ones, so their mean is the middle: (100, 200) and (300,
// 260) give (200, 230).
glm::vec2 Centre(const engine::Node& node) {
  auto corners = node.WorldCorners();
  return (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
}

// The visible node called `names` (or one of "A|B") once it is ready for a tap, as a player
// waits for a button to light up: a button once it takes taps and nothing above it takes a tap
// at its centre.
engine::Node* FindReady(GameWindow& window, const std::string& names) {
  std::vector<engine::Node*> roots = window.Roots();
  std::vector<engine::Node*> candidates;
  std::istringstream each(names);
  // Candidates are ordered by name first and by depth second: for "Done|PlayPause" every visible
  // Done comes before any PlayPause, whichever lies on top.
  for (std::string name; std::getline(each, name, '|');)
    for (engine::Node* node : FindVisible(window, name)) candidates.push_back(node);
  for (engine::Node* node : candidates) {
    auto* button = node->GetComponent<engine::Button>();
    // A node without a Button is returned at once, with no test of what covers it.
    if (!button) return node;
    if (!button->IsPressable()) continue;
    // The hit may be a child of the button, so its ancestors are searched as well. If the chain
    // ends without meeting the node, something else takes the tap there and the next candidate is
    // tried.
    for (engine::Node* hit = engine::HitTest(roots, Centre(*node)); hit; hit = hit->Parent())
      if (hit == node) return node;
  }
  return nullptr;
}

// volatile sig_atomic_t is a type the language lets a signal handler write, so the handler only
// sets this flag. RunTour() reads it before each frame and winds up in ordinary code.
volatile std::sig_atomic_t stopAsked = 0;
extern "C" void AskToStop(int) {
  stopAsked = 1;
}

// SDL gives SDLK_UNKNOWN for a name it does not know, which the key step turns into a failed step.
SDL_Keycode KeyNamed(const std::string& name) {
  return SDL_GetKeyFromName(name.c_str());
}

}  // namespace

// Cuts UTF-8 text into pieces that fit one SDL text event, with a byte left for the closing zero.
// Thirty letters and a two-byte "é" make 32 bytes: the first cut falls at 31, inside the é, and
// moves back to 30, so the pieces hold 30 and 2 bytes. An empty text gives no pieces.
std::vector<std::string> TextInputPieces(const std::string& text) {
  constexpr size_t kMostBytes = sizeof(SDL_TextInputEvent::text) - 1;
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = std::min(text.size(), start + kMostBytes);
    // Back to the start of a character: continuation bytes are 10xxxxxx.
    while (end < text.size() && end > start &&
           (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
      --end;
    pieces.push_back(text.substr(start, end - start));
    start = end;
  }
  return pieces;
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// Its first line is the one that opens the literal, and the line numbers in tour messages count
// from there.
const std::string& DefaultTourScript() {
  static const std::string script =
      R"(# The built-in tour: every screen and overlay of the game, in portrait, and the packs and
# the game in landscape. It serves its own content: first nothing, then the content tree with
# a short game (nine cards, the group's own challenge third), at last a version too old.

# A first start with the content server out of reach.
serve nothing
shot loading
wait-node Retry 15
wait 1
shot loading-no-connection
serve config {"GameplayConfig": {"GameDuration": 8, "GameDurationCrowded": 8, "CustomChallengeAt": [3]}}
tap Retry

# The onboarding: segment, survey, players; then the packs.
wait-node Friends 15
wait 1
shot onboarding-segment
tap Friends
wait 1
shot onboarding-survey
tap Survey1Choice2
tap Survey2Choice1
wait 0.5
shot onboarding-survey-answered
tap Continue
wait-node AddPlayer 5
wait 2.5
shot onboarding-players
tap Input
type Anna
key Return
tap AddPlayer
wait 0.5
type Ben
key Return
wait 1
shot onboarding-players-named
tap Play
wait-screen Level 10
wait-node Cat_1 10
wait 1
shot packs
tap Cat_3
tap Cat_1
wait 1
shot packs-picked
turn
wait 1
shot packs-landscape
turn
wait 1

# Settings over the packs: the language list, the group's own challenges (one written),
# the achievements, then the players.
tap Settings
wait 1
shot settings
tap LanguageButton
wait 1
shot settings-languages
tap BtnLanguageBack
wait 1
tap BtnCustom
wait 1
shot custom-challenge-new
tap Field
type Whoever sits next to 
tap AddPlayerButton
type tells a joke. 
tap AddSipButton
wait 0.5
shot custom-challenge-writing
tap BtnAdd
wait 1
shot custom-challenge-list
tap BtnBack
wait 1
tap BtnAchievements
wait 1
shot achievements
tap BtnBack
wait 1
tap BtnPlayers
wait-screen Player 10
wait-node AddPlayer 10
wait 2
shot players
tap AddPlayer
type Chloé
key Return
wait 1
shot players-three
# A player's look: the badge gives another emblem, its dot another colour.
tap Badge
tap ColorDot
wait 0.5
shot players-look-changed
tap Play
wait-screen Level 10
wait-node Cat_1 10
wait 1
shot packs-again
tap Cat_3
tap Cat_1
tap Play
wait-screen Game 10

# A game to its end: the wheel, a spin, the close-up, the name, the cards; in landscape too.
wait-node SpinButton 10
# The wheel takes the drawn pack's colours half a second after the turn is drawn.
wait 2
shot game-wheel
turn
wait 1
shot game-wheel-landscape
turn
wait 1
tap SpinButton
wait 1.5
shot game-spin
wait 3.2
shot game-close-up
wait 2.5
shot game-name
# Each card is shot as it is: with a timer (and its countdown running) or without.
wait-node Done|PlayPause 30
wait 1
shot-if PlayPause game-card-1-timed
shot-if Done game-card-1
tap-if PlayPause
wait 2
shot-if Skip game-card-1-timer-running
turn
wait 1
shot game-card-landscape
turn
wait 1
tap-if Skip
tap Done 30
# The second turn tapped through: a tap anywhere jumps to the stop, the name, the card.
tap SpinButton 30
wait 0.4
tap HurryCatcher
wait 0.1
shot game-hurry-stop
tap HurryCatcher
wait 0.25
shot game-hurry-name
tap HurryCatcher
wait 0.1
shot game-hurry-card-coming
wait-node Done|PlayPause 30
wait 1
shot-if PlayPause game-card-2-timed
shot-if Done game-card-2
tap-if PlayPause
wait 2
shot-if Skip game-card-2-timer-running
tap-if Skip
tap Done 30
# The third card is the group's own challenge.
tap SpinButton 30
wait-node Done 30
wait 1
shot game-card-3-own-challenge
tap Done 30
# Cards done without a rating: the tip comes over the next card that can be rated, and a like
# sends it away for the thank-you banner.
tap SpinButton 30
wait-node Done|PlayPause 30
wait-node SeeMore 10
wait 1
shot game-card-4-tip-banner
tap SeeMore
wait 1
shot game-card-4-tip-banner-more
tap LikeButton
wait 1
shot game-card-4-thank-you-banner
tap-if Skip
tap-if Done 3
tap SpinButton 30
wait-node Done|PlayPause 30
wait 1
shot-if PlayPause game-card-5-timed
shot-if Done game-card-5
tap-if PlayPause
wait 2
shot-if Skip game-card-5-timer-running
tap-if Skip
tap Done 30
tap SpinButton 30
wait-node Done|PlayPause 30
wait 1
shot-if PlayPause game-card-6-timed
shot-if Done game-card-6
tap-if PlayPause
wait 2
shot-if Skip game-card-6-timer-running
tap-if Skip
tap Done 30
tap SpinButton 30
wait-node Done|PlayPause 30
wait 1
shot-if PlayPause game-card-7-timed
shot-if Done game-card-7
tap-if PlayPause
wait 2
shot-if Skip game-card-7-timer-running
tap-if Skip
tap Done 30
tap SpinButton 30
wait-node Done|PlayPause 30
wait 1
shot-if PlayPause game-card-8-timed
shot-if Done game-card-8
tap-if PlayPause
wait 2
shot-if Skip game-card-8-timer-running
tap-if Skip
tap Done 30
tap SpinButton 30
wait-node Done|PlayPause 30
wait 1
shot-if PlayPause game-card-9-timed
shot-if Done game-card-9
tap-if PlayPause
wait 2
shot-if Skip game-card-9-timer-running
tap-if Skip
tap Done 30
# The ranking builds up from the last place; the winner comes last, with confetti.
wait 1.2
shot game-over-building
wait 1.3
shot game-over-winner
wait 2
shot game-over
# Play again: the same group on the same packs, in one tap.
tap PlayAgain
wait-node SpinButton 10
wait 2
shot game-played-again

# At last a version below the served minimum: the forced-update panel.
# A run keeps the configuration its start fetched: the first opening of the loading screen
# fetches the new one, the second reads it.
serve config {"MinimumVersionForForceUpdateAndroid": "99.0"}
load Loader
wait 1
load Loader
wait-node Update 10
wait 1
shot loading-update-required
)";
  return script;
}

// Stops at the first bad line, returning no steps and, if `error` is given, the line and the
// reason. A script of blank lines and remarks also returns no steps but leaves `error` untouched,
// so a caller tells the two apart by an `error` that was empty beforehand.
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
    // Counted before blank lines are skipped, so step.line matches the script's own numbering.
    ++number;
    // A '#' ends the line wherever it stands, in typed text and JSON too, so neither can contain
    // one.
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    TourStep step;
    step.line = number;
    if (!(words >> step.verb)) continue;
    std::string rest;
    std::getline(words, rest);
    // What is typed keeps its spaces: all after the one space that ends the verb.
    std::string typed = rest.empty() ? rest : rest.substr(1);
    // Only the carriage return of a Windows line ending goes; trailing spaces belong to the text.
    if (!typed.empty() && typed.back() == '\r') typed.pop_back();
    // If there are only spaces, the search gives npos and erase clears the whole string.
    rest.erase(0, rest.find_first_not_of(' '));
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r')) rest.pop_back();
    // No text gives the fallback; otherwise the whole text must be a number of at least zero. "15"
    // passes, "15s" fails because stod uses only two of its three characters, and a word fails
    // through stod's exception. Writing !(v >= 0) instead of v < 0 also turns NaN away.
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
    // The last word counts as seconds only if it is a number with a name before it. "Retry 15"
    // gives Retry and 15, "Friends" gives Friends and the fallback, and a lone "15" is taken as a
    // name because no space precedes it. If the last word is no number, the whole rest is the
    // name. False means there was no name.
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
      // With no number, wait lasts 1 second and wait-change gives up after 20.
      auto v = number_of(rest, step.verb == "wait" ? 1 : 20);
      if (!v) return fail("a number of seconds expected");
      step.seconds = *v;
    } else if (step.verb == "wait-screen" || step.verb == "wait-node") {
      if (!split(20))
        return fail(step.verb == "wait-node" ? "a node name expected" : "a screen name expected");
    } else if (step.verb == "measure" || step.verb == "idle") {
      if (!split(step.verb == "idle" ? 20 : 1)) return fail("a label expected");
    } else if (step.verb == "tap") {
      if (!split(5)) return fail("a node name expected");
    } else if (step.verb == "tap-if") {
      // An absent node is no failure for this verb, just a delay: one second of game time unless
      // the script says otherwise.
      if (!split(1)) return fail("a node name expected");
    } else if (step.verb == "type") {
      step.argument = typed;
      // Tested on `typed` and not on `rest`, so a text made only of spaces is accepted.
      if (typed.empty()) return fail("a text expected");
    } else if (step.verb == "shot-if") {
      // NODE LABEL
      std::istringstream parts(rest);
      // The first word is the node and all that follows is the label, which may contain spaces.
      parts >> step.argument;
      std::getline(parts, step.extra);
      step.extra.erase(0, step.extra.find_first_not_of(' '));
      if (step.extra.empty()) return fail("a node name and a label expected");
    } else if (step.verb == "shot" || step.verb == "load" || step.verb == "key") {
      step.argument = rest;
      // A shot may go without a label; RunTour() then names the picture after the screen state.
      if (rest.empty() && step.verb != "shot") return fail("an argument expected");
    } else if (step.verb == "serve") {
      std::istringstream what(rest);
      what >> step.argument;
      if (step.argument != "nothing" && step.argument != "tree" && step.argument != "config")
        return fail("serve nothing, serve tree or serve config JSON expected");
      if (step.argument == "config") {
        std::getline(what, step.extra);
        // Only the presence of some text is tested; the JSON goes unparsed to ServeConfig().
        if (step.extra.find_first_not_of(' ') == std::string::npos)
          return fail("serve config needs a JSON object");
      }
    } else if (step.verb == "turn" || step.verb == "list") {
    } else {
      // Unknown verbs have to be caught here: RunTour() has no branch for them, so such a step
      // would do nothing and pass as done.
      return fail("unknown step \"" + step.verb + "\"");
    }
    steps.push_back(step);
  }
  return steps;
}

// Plays the steps in order and counts pictures and failures. `served` may be null; then only the
// serve steps fail. The tour ends early on SIGINT, SIGTERM or when window.Frame() returns false.
// The window is left on the fixed step afterwards.
TourResult RunTour(GameWindow& window, const std::vector<TourStep>& steps,
                   const std::string& folder, ServedContent* served, bool freshFolder) {
  TourResult result;
  if (auto problem = MakeOwnFolder(folder)) {
    std::fprintf(stderr, "tour: the pictures cannot go into %s: %s\n", folder.c_str(),
                 problem->c_str());
    // Counted as one unwritten picture, so the result does not read as a success. No signal
    // handler is in place yet, so there is nothing to restore.
    result.unwritten = 1;
    return result;
  }
  if (freshFolder) RemoveTourPictures(folder);
  window.SetFixedStep(kStep);
  bool running = true;
  // Every shot has its number, written or not, so a picture's name says where it came.
  int shots = 0;
  auto shoot = [&](const std::string& label) {
    // The number goes up before the attempt to save. The built-in script's first two shots become
    // 01-loading.png and 02-loading-no-connection.png, and if the first could not be written the
    // second would still be 02.
    std::string name = fmt::format("{:02d}-{}.png", ++shots, FileSafe(label));
    std::string path = (std::filesystem::path(folder) / name).string();
    // Successful calls do not reset errno, so without this an old error could be reported as the
    // reason for this failure.
    errno = 0;
    if (window.SavePng(path)) {
      ++result.pictures;
      result.files.push_back(path);
    } else {
      ++result.unwritten;
      std::fprintf(stderr, "tour: could not write %s: %s\n", path.c_str(),
                   errno ? std::strerror(errno) : "the picture could not be made");
    }
  };
  // Ctrl+C (or a kill) ends the tour between frames, so its throwaway folder still goes.
  stopAsked = 0;
  auto previousInt = std::signal(SIGINT, AskToStop);
  auto previousTerm = std::signal(SIGTERM, AskToStop);
  // Once `running` is false it stays false, and the short circuit keeps window.Frame() from being
  // called again. The loops below test it, so a long wait ends early too.
  auto frame = [&] { running = running && !stopAsked && window.Frame(); };
  // Seconds are counted in steps of game time, not by the wall clock: 0.5 is about 30 frames
  // however long they take to draw. The kStep * 2 used after input gives two frames.
  auto runFor = [&](double seconds) {
    for (double t = 0; t < seconds && running; t += kStep) frame();
  };
  // Tests before each frame, so a condition that already holds costs no frame, and once more at
  // the end, so a change made by the last frame still counts. With 0 seconds it is a single test.
  auto runUntil = [&](double seconds, auto done) {
    for (double t = 0; t < seconds && running; t += kStep) {
      if (done()) return true;
      frame();
    }
    return done();
  };
  // The node called `name` once it is ready and has stopped moving (its corners the same for
  // a fifth of a second), as a player waits for a card to land before tapping it.
  engine::NodeRef still;
  std::array<glm::vec3, 4> stillAt{};
  int stillFrames = 0;
  // Counts calls, not time, so it relies on runUntil() calling it once per frame. The first
  // sighting gives 0 and twelve unchanged ones after it reach 12, which is 12/60 = 0.2 s. The
  // count outlives the step: after a successful wait-node, a tap on the same unmoved node passes
  // at its first test.
  auto settled = [&](const std::string& name) -> engine::Node* {
    engine::Node* node = FindReady(window, name);
    if (!node) {
      // A node that disappears or stops being ready has to settle afresh when it comes back.
      stillFrames = 0;
      return nullptr;
    }
    auto corners = node->WorldCorners();
    // Another node of the same name restarts the count even in the same place. For the same node,
    // each corner may be up to half a unit from where the previous call saw it.
    bool same = still.Get() == node;
    for (int i = 0; same && i < 4; ++i) same = glm::length(corners[i] - stillAt[i]) < 0.5f;
    stillFrames = same ? stillFrames + 1 : 0;
    still = node->Ref();
    stillAt = corners;
    return stillFrames >= 12 ? node : nullptr;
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
      std::string from = StateOf();
      ok = runUntil(step.seconds, [&] { return StateOf() != from; });
    } else if (step.verb == "tap" || step.verb == "tap-if") {
      engine::Node* node = nullptr;
      // No frame runs between the successful test and the tap below, so the pointer and the centre
      // still belong to the scene just examined.
      ok = runUntil(step.seconds, [&] { return (node = settled(step.argument)) != nullptr; });
      if (ok) {
        window.PushTap(Centre(*node));
        runFor(kStep * 2);
      }
    } else if (step.verb == "type") {
      // One event carries at most 31 bytes, as a keyboard's would: a longer text goes in
      // pieces, each ending on a whole character.
      for (const std::string& piece : TextInputPieces(step.argument)) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        // Nothing is cut off here: a piece is at most one byte shorter than the buffer, which
        // leaves room for the closing zero.
        std::snprintf(event.text.text, sizeof event.text.text, "%s", piece.c_str());
        // SDL copies the event into its queue, so a local one is enough.
        SDL_PushEvent(&event);
      }
      runFor(kStep * 2);
    } else if (step.verb == "key") {
      SDL_Event event{};
      event.type = SDL_KEYDOWN;
      event.key.state = SDL_PRESSED;
      event.key.keysym.sym = KeyNamed(step.argument);
      // An unknown key name fails the step and sends no event.
      ok = event.key.keysym.sym != SDLK_UNKNOWN;
      if (ok) SDL_PushEvent(&event);
      runFor(kStep * 2);
    } else if (step.verb == "load") {
      ok = screens.LoadScreen(step.argument);
      runFor(kStep * 2);
    } else if (step.verb == "wait-node") {
      // The same test as for a tap, so waiting for a button means waiting until it can be pressed
      // and lies still.
      ok = runUntil(step.seconds, [&] { return settled(step.argument) != nullptr; });
    } else if (step.verb == "turn") {
      window.GetWindow().Turn();
      runFor(kStep * 2);
    } else if (step.verb == "serve") {
      // This text is printed when `served` is null, because then no Serve call runs that could
      // replace it.
      std::string error = "the tour serves content only when no content root is given";
      ok = served && (step.argument == "nothing" ? served->ServeNothing(&error)
                      : step.argument == "tree"  ? served->ServeTree(&error)
                                                 : served->ServeConfig(step.extra, &error));
      if (!ok)
        std::fprintf(stderr, "tour: line %d: serve %s: %s\n", step.line, step.argument.c_str(),
                     error.c_str());
      else if (step.argument == "nothing")
        // What the game then says about the missing server is what the tour wants to show.
        std::printf("tour: the content server is away for a while (line %d)\n", step.line);
      std::fflush(stdout);
    } else if (step.verb == "measure") {
      // The frames of the next SECONDS of game time, each as long as it takes to draw.
      std::vector<double> times;
      // The length is game time, so one second gives about 60 samples on a slow machine as on a
      // fast one; the slow one just takes longer.
      for (double t = 0; t < step.seconds && running; t += kStep) {
        frame();
        times.push_back(window.LastTiming().frameSeconds * 1000);
      }
      const double p95 = Percentile(times, 95);
      // The frame rate is derived from the slow end: a p95 of 20 ms prints as 50 fps. The floor of
      // 0.001 ms avoids a division by zero. The draw calls are those of the last frame, not an
      // average.
      std::printf(
          "phase %s: frames %zu, frame ms p50 %.2f, p95 %.2f, p99 %.2f, fps at p95 %.0f, "
          "draw calls %d\n",
          step.argument.c_str(), times.size(), Percentile(times, 50), p95, Percentile(times, 99),
          1000.0 / std::max(1e-3, p95), window.Renderer().LastFrame().drawCalls);
      std::fflush(stdout);
    } else if (step.verb == "idle") {
      // SECONDS of wall time left alone as a player leaves the phone on the table: the window
      // waits for events or the next timed step as the app does, in real time. The process's
      // processor time over it (every thread, the rasteriser's included) is the figure.
      window.SetFixedStep(0);
      const double cpuBefore = ProcessCpuSeconds();
      const auto begin = std::chrono::steady_clock::now();
      int frames = 0;
      auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      };
      while (running && elapsed() < step.seconds) {
        window.WaitForWork(step.seconds - elapsed());
        frame();
        ++frames;
      }
      const double seconds = elapsed();
      // 0.3 s of processor time over 20 s prints as 1.50 %. Because the threads are added up, the
      // figure can exceed 100.
      std::printf("idle %s: cpu %.2f %% over %.1f s, %d frames\n", step.argument.c_str(),
                  100.0 * (ProcessCpuSeconds() - cpuBefore) / std::max(1e-6, seconds), seconds,
                  frames);
      std::fflush(stdout);
      // Back to fixed game time, or the following steps would run in real time.
      window.SetFixedStep(kStep);
    } else if (step.verb == "list") {
      std::printf("tour: line %d: %s\n", step.line, StateOf().c_str());
      for (const ButtonSpot& spot : VisibleButtons(window))
        std::printf("  button %s\n", spot.name.c_str());
      std::fflush(stdout);
    } else if (step.verb == "shot") {
      // A picture that cannot be written is counted in `unwritten` by shoot() and does not also
      // make the step fail.
      shoot(step.argument.empty() ? StateOf() : step.argument);
    } else if (step.verb == "shot-if") {
      // Needs the node only to be visible, not ready or at rest. When it is absent the step passes
      // silently and uses up no number, so later pictures are numbered according to which cards
      // came up.
      if (!FindVisible(window, step.argument).empty()) shoot(step.extra);
    }
    // For tap-if, running out of time is an accepted outcome and goes unreported.
    if (!ok && step.verb != "tap-if") {
      ++result.failedSteps;
      std::fprintf(stderr, "tour: line %d: %s %s did not happen (on %s)\n", step.line,
                   step.verb.c_str(), step.argument.c_str(), StateOf().c_str());
    }
  }
  // Tells a stop by signal from a window that ended by itself: in the second case `running` is
  // false too, but this stays false.
  result.stopped = stopAsked != 0;
  // From here on Ctrl+C acts as it did before the tour.
  std::signal(SIGINT, previousInt);
  std::signal(SIGTERM, previousTerm);
  return result;
}

}  // namespace quillora::app
