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
  // Pack downloaded instead of every pack in soft mode, in the content language (in English
  // where the soft pack is not written in it).
  static constexpr int kSoftPack = 230;

  // "challenges_" + number + ".json" in the data folder.
  static std::string CacheFilePath(int mainCategory);
  // "challenges_en_" + number + ".json": the cache of a pack that came in English because it
  // is not written in the content language. Being English, it holds for every language.
  static std::string EnglishCacheFilePath(int mainCategory);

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
  // The same, with the language name the reply is written in (English when the pack is not
  // written in the content language).
  struct Served {
    HttpResponse<ChallengeResponse> response;
    std::string language;
  };
  static engine::TaskOf<Served> LoadChallengesIn(int main_category);

  // Fills the pack's list from its cache file (its English one when there is no other); logs
  // and leaves it as it was when neither is there or reads.
  static void FailedLoad(Models::Category& category);

  // Marks every card of `cards` as written in `language`.
  static void TagLanguage(std::vector<Models::Challenge>& cards, const std::string& language);
};

}  // namespace quillora

namespace quillora::Models {
template <>
struct RecordFields<ChallengeResponse> {
  static constexpr auto fields =
      std::tuple{MakeField("challenges", &ChallengeResponse::challenges)};
};
}  // namespace quillora::Models
