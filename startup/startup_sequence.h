#pragma once
// The startup sequence without its screen: a new app start recorded, the remote configuration
// started with a bounded wait, the content catalogue stored in GameData::Levels() and
// GameData::BackupChallenges(), and the challenges of the free packs preloaded in the
// background. The headless program runs it; the loading screen adds its views around it.

#include <memory>
#include <optional>

#include "engine/tasks/step_owner.h"
#include "engine/tasks/task.h"

namespace quillora {

// Challenges of every free pack of GameData::Levels(), one pack after the other. Nothing
// waits for it; it writes only game-wide values.
engine::Task LoadFreeCategories();

class StartupSequence : public engine::StepOwner {
 public:
  // Game time the sequence waits at most for the remote configuration.
  static constexpr double kRemoteConfigWaitSeconds = 10;
  static constexpr double kRemoteConfigPollSeconds = 0.25;

  enum class Outcome { Running, Loaded, NoCatalogue };

  // Starts the sequence on the current context's engine.
  void Start();
  Outcome State() const { return _outcome; }
  // True once the catalogue is stored and the free packs' preloading has ended.
  bool PreloadDone() const { return *_preloadDone; }
  // Game time at which the catalogue request was sent (for the bounded wait).
  std::optional<double> CatalogueRequestedAt() const { return _catalogueAt; }

 private:
  engine::Task Run();

  Outcome _outcome = Outcome::Running;
  std::shared_ptr<bool> _preloadDone = std::make_shared<bool>(false);
  std::optional<double> _catalogueAt;
};

}  // namespace quillora
