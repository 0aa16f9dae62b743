/*
 * Picks the vote numbers to display, either the real totals or a random like count with dislikes
 * derived from it.
 */
#include "feedback/vote_counts.h"

#include <cmath>
#include <limits>

#include "platform/context.h"

namespace quillora {

VoteCounts SetLikeText(int liked, int disliked) {
  const double l = liked, d = disliked;
  if (l + d >= 1000) return {l, d};
  // With no likes the ratio stays 3.5. Likes without dislikes give infinity, which is capped to
  // 9.1.
  double ratio = 3.5;
  if (liked >= 1) {
    ratio = disliked == 0 ? std::numeric_limits<double>::infinity() : l / d;
    if (ratio > 9) ratio = 9.1;
    if (ratio < 0.1) ratio = 0.12;
  }
  const int n = Context::Current().Rng().Range(800, 1400);
  // For 30 likes and 10 dislikes the ratio is 3, so a draw of 1000 shows 333 dislikes.
  const double shownDislikes = std::trunc(n / ratio);
  return {static_cast<double>(n), shownDislikes};
}

}  // namespace quillora
