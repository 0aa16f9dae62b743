// The records that arrive from outside (the catalogue, a pack's challenges, the gameplay and other
// remote configuration values, the user's own challenges) read from any text in both reading modes.
// Reading never throws; a text that reads, once written, reads back to the same written text.

#include <string>

#include "config/wheel_color_data.h"
#include "content/load_level_data.h"
#include "fuzz/support/fuzz_support.h"
#include "models/models.h"

namespace {
using namespace quillora;
using Models::ReadMode;

// Whether tolerant reading of a record's own written form gives that form again. It does not
// for a record whose constructor fills a list (GameSettings keeps 9 and 20 in front of what
// the text adds), so those are only read back exactly.
template <class T>
bool TolerantRereadIsStable() {
  static const bool stable = [] {
    const std::string written = Models::WriteJson(T{});
    auto again = Models::ReadJson<T>(written, ReadMode::Tolerant);
    return again.Ok() && Models::WriteJson(*again.value) == written;
  }();
  return stable;
}

template <class T>
void CheckReread(const std::string& written, ReadMode mode, std::string_view input) {
  auto again = Models::ReadJson<T>(written, mode);
  FUZZ_CHECK(again.Ok(), "written: " + written + "\nerror: " + again.error);
  const std::string rewritten = Models::WriteJson(*again.value);
  FUZZ_CHECK(rewritten == written, "input: " + std::string(input) + "\nwritten: " + written +
                                       "\nrewritten: " + rewritten);
}

template <class T>
void Check(std::string_view input) {
  for (ReadMode mode : {ReadMode::Exact, ReadMode::Tolerant}) {
    auto read = Models::ReadJson<T>(input, mode);
    if (!read.Ok()) {
      // Only a text that is JSON null may give neither a value nor a message.
      if (read.error.empty()) {
        auto json = Models::ParseJson(input);
        FUZZ_CHECK(json && json->is_null(), "no value and no message for: " + std::string(input));
      }
      continue;
    }
    const std::string written = Models::WriteJson(*read.value);
    FUZZ_CHECK(fuzz::IsValidUtf8(written), written);
    CheckReread<T>(written, ReadMode::Exact, input);
    if (TolerantRereadIsStable<T>()) CheckReread<T>(written, ReadMode::Tolerant, input);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::AsText(data, size);
  Check<Models::ServerResponse>(input);
  Check<ChallengeResponse>(input);
  Check<Models::GameSettings>(input);
  Check<Models::CustomChallenge>(input);
  Check<Models::OnboardingConfig>(input);
  Check<Models::PersonalizeCombo>(input);
  Check<Models::SoftModeConfig>(input);
  Check<WheelColorFromRemoteConfig>(input);
  // GameSettings has its own entry point; it must agree with the generic reader.
  std::string error;
  auto settings = Models::GameSettings::FromJson(input, &error);
  auto generic = Models::ReadJson<Models::GameSettings>(input, ReadMode::Tolerant);
  FUZZ_CHECK(settings.has_value() == generic.Ok(), error);
  if (settings) FUZZ_CHECK(settings->ToJson() == Models::WriteJson(*generic.value), error);
  return 0;
}
