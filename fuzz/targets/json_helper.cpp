// The array wrapper over any stored text: a bare array of texts, integers or the user's own
// challenges, and the stored list of app starts. What reads must survive being written in the
// wrapper form, cut back to the bare array and read again.

#include <string>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "models/custom_challenge.h"
#include "storage/game_data.h"
#include "storage/json_helper.h"

namespace {
using namespace quillora;

template <class T>
void CheckList(std::string_view bare) {
  const std::vector<T> list = JsonHelper::GetJsonArray<T>(bare);
  const std::string wrapped = JsonHelper::ToJson(list);
  const std::string cut = JsonHelper::RemoveArrayText(wrapped);
  const std::vector<T> again = JsonHelper::GetJsonArray<T>(cut);
  FUZZ_CHECK(again.size() == list.size(), "wrapped: " + wrapped + "\ncut: " + cut);
  FUZZ_CHECK(JsonHelper::ToJson(again) == wrapped, "wrapped: " + wrapped + "\ncut: " + cut);
}

// The stored list of app starts, whatever it holds, gains exactly one entry per start.
void CheckSessionList(std::string_view stored) {
  fuzz::FreshContext().Prefs().SetString(GameData::kSessionListKey, stored);
  GameData::NewSessionStarting();
  const size_t first = GameData::SessionList().size();
  FUZZ_CHECK(first >= 1, "no app start recorded");
  GameData::NewSessionStarting();
  FUZZ_CHECK(GameData::SessionList().size() == first + 1,
             "stored: " + Context::Current().Prefs().GetString(GameData::kSessionListKey));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::AsText(data, size);
  fuzz::SharedContext();
  CheckList<std::string>(input);
  CheckList<int>(input);
  CheckList<Models::CustomChallenge>(input);
  const std::string cut = JsonHelper::RemoveArrayText(input);
  FUZZ_CHECK(cut.size() <= input.size(), cut);
  CheckList<std::string>(cut);
  CheckSessionList(input);
  return 0;
}
