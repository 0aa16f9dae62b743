/*
 * Tracks the running challenge downloads by pack number in the Context, so the record does not
 * depend on any screen. Start marks a pack and launches an engine step, and that step removes the
 * mark when the load returns.
 */
#include "packs/pack_downloads.h"

#include <functional>
#include <set>

#include "content/load_level_data.h"
#include "engine/engine.h"
#include "platform/context.h"
#include "storage/game_data.h"

namespace quillora::PackDownloads {
namespace {

struct InFlight {
  std::set<int> packs;
};

// The pointer goes into GameData::Levels() and may dangle once that vector is replaced, so callers
// look the pack up again after a wait.
Models::Category* LevelWithNumber(int mainCategory) {
  for (Models::Category& pack : GameData::Levels())
    if (pack.main_category == mainCategory) return &pack;
  return nullptr;
}

}  // namespace

State Of(int mainCategory) {
  if (Context::Current().State<InFlight>().packs.count(mainCategory)) return State::Loading;
  const Models::Category* pack = LevelWithNumber(mainCategory);
  return pack && !pack->challenges.empty() ? State::Ready : State::Idle;
}

void Start(int mainCategory) {
  if (Of(mainCategory) != State::Idle) return;
  // Marked before the step starts, so a second call already sees Loading.
  Context::Current().State<InFlight>().packs.insert(mainCategory);
  engine::Current().Start([mainCategory]() -> engine::Task {
    std::function<Models::Category*()> locate = [mainCategory] {
      return LevelWithNumber(mainCategory);
    };
    co_await LoadLevelData::LoadChallenges(mainCategory, std::move(locate));
    // If the load brought nothing, the pack is Idle again and can be started anew.
    Context::Current().State<InFlight>().packs.erase(mainCategory);
    // The chosen packs are copies: give them the list that arrived.
    if (const Models::Category* pack = LevelWithNumber(mainCategory))
      for (Models::Category& chosen : GameData::SelectedCategories())
        if (chosen.main_category == mainCategory && chosen.challenges.empty())
          chosen.challenges = pack->challenges;
  });
}

}  // namespace quillora::PackDownloads
