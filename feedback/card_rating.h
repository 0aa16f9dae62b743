#pragma once
// What a like or a dislike on a card does: the card's rating buttons go (a card is rated
// once), the review goes to the content server, the analytics events are sent, the bottom
// banners react, and a card without a running countdown completes itself.

#include <functional>

#include "engine/tasks/task.h"
#include "models/category.h"
#include "models/challenge.h"

namespace quillora {

class BottomBannerManager;

struct RatedCard {
  Models::Challenge challenge;
  const Models::Category* category = nullptr;
  std::function<void()> hideRatingButtons;
  // False once the card has been removed.
  std::function<bool()> stillShown;
  // The card's timer exists and is shown.
  std::function<bool()> timerActive;
  // The card's Done.
  std::function<void()> complete;
};

// The card's like (`like` true) or dislike, as a step of the card.
engine::Task RateCard(RatedCard card, bool like, BottomBannerManager* banners);

}  // namespace quillora
