/*
 * Carries one rating through in a fixed order: buttons hidden, review sent, first event, banner,
 * second event, completion. The banner step is awaited, so everything after it can run seconds
 * later.
 */
#include "feedback/card_rating.h"

#include "analytics/game_parameters.h"
#include "analytics/ua_manager.h"
#include "feedback/bottom_banner_manager.h"
#include "feedback/review_request.h"

namespace quillora {

engine::Task RateCard(RatedCard card, bool like, BottomBannerManager* banners) {
  // Hidden before the first wait, so the card cannot be rated again while a banner is up.
  if (card.hideRatingButtons) card.hideRatingButtons();
  CardReview::SendLikeToServer(card.challenge, like);
  const char* action = like ? "Like" : "DisLike";
  UAManager::SendCustomEvent("Challenge", GameParameters::With({{"actionName", action}},
                                                               GameParameters::CardParameters(
                                                                   card.challenge, card.category)));
  if (banners) {
    if (like)
      co_await banners->Like(card.category);
    else
      co_await banners->Dislike(card.category);
  }
  // The card may have been removed during the wait; then neither the second event nor the
  // completion follows.
  if (card.stillShown && !card.stillShown()) co_return;
  UAManager::SendCustomEvent("Gameplay",
                             {{"actionName", action},
                              {"PlayerCount", GameParameters::PlayerCount()},
                              {"ChallengeIDs", static_cast<int32_t>(card.challenge.id)},
                              {"PackSelectionType", GameParameters::PackSelectionTypeName()}});
  // An untimed card completes right away, a timed one only if timerActive is set and returns true.
  const bool timed = card.challenge.timer > 0;
  if ((!timed || (card.timerActive && card.timerActive())) && card.complete) card.complete();
}

}  // namespace quillora
