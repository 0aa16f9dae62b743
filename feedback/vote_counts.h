#pragma once
// The like and dislike numbers a card shows. Real totals are shown from 1,000 votes on; below
// that the card shows a plausible pair in the challenge's like-to-dislike ratio, drawn once per
// card, so a young challenge does not look unloved.

namespace quillora {

struct VoteCounts {
  double likes = 0;
  double dislikes = 0;
};

// The two numbers for a challenge's `liked` and `disliked` totals (one draw from the shared
// generator when the totals are below 1,000). The card writes them short (1.2K).
VoteCounts SetLikeText(int liked, int disliked);

}  // namespace quillora
