#pragma once
// The content catalogue: every pack in server order and the pool of top challenges that serves
// as the backup list. Read tolerantly.

#include <tuple>
#include <vector>

#include "models/category.h"
#include "models/challenge.h"
#include "models/json_record.h"

namespace quillora::Models {

struct ServerResponse {
  std::vector<Category> categories;
  std::vector<Challenge> top_challenges;
};

template <>
struct RecordFields<ServerResponse> {
  static constexpr auto fields =
      std::tuple{MakeField("categories", &ServerResponse::categories),
                 MakeField("top_challenges", &ServerResponse::top_challenges)};
};

}  // namespace quillora::Models
