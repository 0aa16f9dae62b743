#pragma once
// The onboarding switches from the remote configuration value "OnboardingConfig", read
// tolerantly. `Config` and `SurveyConfig` are carried for the people editing the
// configuration; the app reads only the two switches.

#include <string>
#include <tuple>
#include <vector>

#include "models/json_record.h"

namespace quillora::Models {

struct SurveyConfig {
  int Survey1Id = 0;
  int Survey2Id = 0;
};

struct Config {
  bool HasSegment = false;
  std::string Segment;
  Models::SurveyConfig SurveyConfig;
};

struct OnboardingConfig {
  bool OnboardingEnable = false;  // the first-run onboarding is shown
  bool EnableSegment = false;     // it starts with the friends-or-couple question
  std::vector<Config> Configs;
};

template <>
struct RecordFields<SurveyConfig> {
  static constexpr auto fields = std::tuple{MakeField("Survey1Id", &SurveyConfig::Survey1Id),
                                            MakeField("Survey2Id", &SurveyConfig::Survey2Id)};
};

template <>
struct RecordFields<Config> {
  static constexpr auto fields = std::tuple{MakeField("HasSegment", &Config::HasSegment),
                                            MakeField("Segment", &Config::Segment),
                                            MakeField("SurveyConfig", &Config::SurveyConfig)};
};

template <>
struct RecordFields<OnboardingConfig> {
  using O = OnboardingConfig;
  static constexpr auto fields =
      std::tuple{MakeField("OnboardingEnable", &O::OnboardingEnable),
                 MakeField("EnableSegment", &O::EnableSegment), MakeField("Configs", &O::Configs)};
};

}  // namespace quillora::Models
