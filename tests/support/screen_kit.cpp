/*
 * Each helper works on engine::Current(), so an engine must be current before the frame-running
 * ones are called. Waiting goes through RunFramesUntil, which steps frames itself and measures
 * them on the engine's clock.
 */
#include "tests/support/screen_kit.h"

#include "config/later_frame.h"
#include "config/remote_services_manager.h"
#include "engine/engine.h"
#include "platform/memory_remote_config_source.h"

namespace quillora::testing {

void MakeRemoteConfigReady(const nlohmann::json& config) {
  auto source = std::make_unique<MemoryRemoteConfigSource>(PostToNextFrame());
  // The reply is set before SetSource takes the source, since `source` is null after the move.
  source->lastReply = MemoryRemoteConfigSource::Reply(config);
  RemoteServicesManager::SetSource(std::move(source));
  engine::Current().Start([]() -> engine::Task {
    co_await RemoteServicesManager::Initialize(false);
    RemoteServicesManager::GetRemoteConfig();
  });
  RunFramesUntil([] { return RemoteServicesManager::IsRemoteConfigReady(); }, 5);
}

void TypeAndCommit(engine::TextInput& input, const std::string& text) {
  input.Focus();
  input.SelectAll();
  input.Type(text);
  input.EndEdit();
}

Models::Category TestPack(int number) {
  Models::Category pack;
  pack.main_category = number;
  pack.id = number;
  pack.name = "Party";
  pack.free = true;
  for (int i = 0; i < 20; ++i) {
    Models::Challenge c;
    // Pack 3 gets ids 3000 to 3019, so packs with different numbers share none.
    c.id = number * 1000 + i;
    c.type_id = 1;
    c.text = i % 3 ? "{Player1} tells a secret. Or takes {sips} strike(s)."
                   : "Everybody takes {sips} strike(s).";
    pack.challenges.push_back(c);
  }
  return pack;
}

bool RunFramesUntil(const std::function<bool()>& done, double maxSeconds) {
  engine::Engine& eng = engine::Current();
  const double end = eng.Clock().Time() + maxSeconds;
  while (!done()) {
    // Checked after `done`, so a condition that already holds succeeds without a frame.
    if (eng.Clock().Time() >= end) return false;
    eng.RunFrames(1);
  }
  return true;
}

}  // namespace quillora::testing
