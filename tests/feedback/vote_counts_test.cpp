#include "feedback/vote_counts.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/test_context.h"

namespace quillora {
namespace {

// The numbers a card shows for a challenge's totals. From 1,000 votes on they are the totals;
// below that a drawn number of likes (800 to 1,399) with the dislikes that keep the ratio the
// card stands for: the real ratio, 3.5 for a challenge nobody liked yet, at most 9.1 and at
// least 0.12.
struct VotesCase {
  int liked;
  int disliked;
  double ratio;  // 0: the real totals are shown
};

std::ostream& operator<<(std::ostream& os, const VotesCase& c) {
  return os << c.liked << " liked, " << c.disliked << " disliked";
}

class VoteCountsTest : public testing::ContextTest,
                       public ::testing::WithParamInterface<VotesCase> {};

TEST_P(VoteCountsTest, ShowsTheTotalsOrAPairInTheirRatio) {
  const VotesCase& c = GetParam();
  const VoteCounts shown = SetLikeText(c.liked, c.disliked);
  if (c.ratio == 0) {
    EXPECT_EQ(shown.likes, c.liked);
    EXPECT_EQ(shown.dislikes, c.disliked);
    return;
  }
  EXPECT_GE(shown.likes, 800);
  EXPECT_LE(shown.likes, 1399);
  EXPECT_EQ(shown.likes, std::trunc(shown.likes));
  EXPECT_EQ(shown.dislikes, std::trunc(shown.likes / c.ratio));
}

INSTANTIATE_TEST_SUITE_P(Totals, VoteCountsTest,
                         ::testing::Values(VotesCase{1000, 0, 0}, VotesCase{600, 400, 0},
                                           VotesCase{2000, 10, 0}, VotesCase{999, 0, 9.1},
                                           VotesCase{700, 200, 3.5}, VotesCase{600, 300, 2},
                                           VotesCase{0, 0, 3.5}, VotesCase{0, 50, 3.5},
                                           VotesCase{1, 0, 9.1}, VotesCase{90, 10, 9},
                                           VotesCase{91, 10, 9.1}, VotesCase{10, 100, 0.1},
                                           VotesCase{1, 100, 0.12}));

}  // namespace
}  // namespace quillora
