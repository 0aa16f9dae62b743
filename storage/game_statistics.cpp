#include "storage/game_statistics.h"

#include <algorithm>
#include <limits>

#include "platform/context.h"
#include "storage/game_data.h"

namespace quillora::GameData {

int ChallengeCompleted() {
  PreferenceStore& prefs = Context::Current().Prefs();
  const int stored = std::max(0, prefs.GetInt(kTotalChallengeCountKey, 0));
  // A counter at the top of int stays there rather than wrapping to a negative total.
  const int total = stored == std::numeric_limits<int>::max() ? stored : stored + 1;
  prefs.SetInt(kTotalChallengeCountKey, total);
  return total;
}

int KeepBestDayStreak() {
  const int stored = TotalDayStreak();
  const int best = RecalculateDayStreak();
  if (best > stored) {
    SaveNewDayStreak(best);
    return best;
  }
  return stored;
}

}  // namespace quillora::GameData
