#pragma once
// LoadLevelData: fills a pack's challenge list on demand, from the content server in the
// current content language, with the pack's file "challenges_" + number + ".json" in the data
// folder as the fallback when the download fails. The pack screen starts it for chosen packs,
// the game waits for it before drawing from a pack, and the startup preloads the free packs.

#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/tasks/task.h"
#include "models/category.h"
#include "models/challenge.h"
#include "models/json_record.h"
#include "net/http_response.h"

namespace quillora {

// The reply of the challenge endpoint (read exactly): {"challenges": [...]}.
struct ChallengeResponse {
  std::optional<std::vector<Models::Challenge>> challenges;
};

class LoadLevelData {
 public:
  // Pack downloaded instead of every pack in soft mode when the language is English.
  static constexpr int kSoftEnglishPack = 230;

  // "challenges_" + number + ".json" in the data folder.
  static std::string CacheFilePath(int mainCategory);

  // Fills `category.challenges` from the server or the pack's cache file; leaves it as it was
  // when neither gives a list. `category` must stay where it is until the step ends (the
  // app's packs live in GameData::Levels() and the game's chosen list).
  static engine::Task LoadChallenges(Models::Category& category);
  // The same for a pack that is found again after every wait: `locate` answers where the pack
  // is now, or nullptr once it is gone (the download is then still cached, nothing else is
  // touched). For callers whose pack list may change while the download runs.
  static engine::Task LoadChallenges(int mainCategory, std::function<Models::Category*()> locate);

  // The typed GET of the challenge endpoint for `main_category`: no extra headers, not
  // mandatory, not cancellable (60 s time-out, no prompt, no retry).
  static engine::TaskOf<HttpResponse<ChallengeResponse>> _LoadChallenges(int main_category);

  // Fills the pack's list from its cache file; logs and leaves it as it was when the file is
  // missing or does not read.
  static void FailedLoad(Models::Category& category);
};

}  // namespace quillora

namespace quillora::Models {
template <>
struct RecordFields<ChallengeResponse> {
  static constexpr auto fields =
      std::tuple{MakeField("challenges", &ChallengeResponse::challenges)};
};
}  // namespace quillora::Models
