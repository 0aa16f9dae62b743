#pragma once
// Helpers for tests that drive screens headless: a scripted remote configuration made ready,
// typing into a text input as the player does, and frames run until something holds.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/text_input.h"
#include "models/category.h"

namespace quillora::testing {

// Installs a remote configuration that answers `config` at once, initialises it and fetches it
// (running frames until it is ready).
void MakeRemoteConfigReady(const nlohmann::json& config);

// Focuses `input`, types `text` over what it holds and ends the editing (Return).
void TypeAndCommit(engine::TextInput& input, const std::string& text);

// A free pack numbered `number` with twenty challenges, two for a player's turn to one for
// the group's, every one with sips.
Models::Category TestPack(int number);

// Runs headless frames until `done` holds, at most `maxSeconds` of game time; false if it
// never did.
bool RunFramesUntil(const std::function<bool()>& done, double maxSeconds = 30);

}  // namespace quillora::testing
