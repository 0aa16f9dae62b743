#pragma once
// A personalised pack order: for one survey answer, the position each pack gets. Both records
// are read tolerantly from the remote configuration.

#include <string>
#include <tuple>
#include <vector>

#include "models/json_record.h"

namespace quillora::Models {

struct PackValue {
  int PackMainId = 0;    // the `main_category` of the pack it places
  std::string PackName;  // for the people editing the configuration
  int Order = 0;
};

struct PersonalizeCombo {
  int ComboId = 0;
  std::vector<PackValue> PackList;
  int SurveyChoice = 0;
};

template <>
struct RecordFields<PackValue> {
  static constexpr auto fields = std::tuple{MakeField("PackMainId", &PackValue::PackMainId),
                                            MakeField("PackName", &PackValue::PackName),
                                            MakeField("Order", &PackValue::Order)};
};

template <>
struct RecordFields<PersonalizeCombo> {
  using P = PersonalizeCombo;
  static constexpr auto fields =
      std::tuple{MakeField("ComboId", &P::ComboId), MakeField("PackList", &P::PackList),
                 MakeField("SurveyChoice", &P::SurveyChoice)};
};

}  // namespace quillora::Models
