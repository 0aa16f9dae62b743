#pragma once
// BottomBannerManager decides when the game screen's bottom banners appear: the thank-you
// banner at the 1st, 7th, 13th ... like (or dislike) of the screen, and the tip banner when
// cards go by without a rating (after the 2nd, 8th and 20th completed card from the start, and
// the 5th, 11th and 23rd after a rating, counting the rated card). A banner never holds the
// game: the tip comes over the next card that can be rated once it has settled (its rating
// buttons are there to use), and every banner leaves with the card it came with. One manager per
// game screen; the latest is Instance().

#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/node.h"
#include "engine/tasks/step_owner.h"
#include "engine/tasks/task.h"
#include "feedback/bottom_banner.h"
#include "models/category.h"

namespace quillora {

class BottomBannerManager {
 public:
  // How often a waiting step looks whether its banner is still there.
  static constexpr int kPollMilliseconds = 60;

  BottomBannerManager();
  ~BottomBannerManager();
  BottomBannerManager(const BottomBannerManager&) = delete;
  BottomBannerManager& operator=(const BottomBannerManager&) = delete;

  static BottomBannerManager* Instance();

  // Layout: the three templates and where banners appear.
  engine::NodeRef tipTemplate;
  engine::NodeRef likeTemplate;
  engine::NodeRef dislikeTemplate;
  engine::NodeRef parent;
  // Whether the card is in its full-screen view (banners then leave at once).
  std::function<bool()> isFullScreen;

  // A rating; the step ends when its thank-you banner (if any) has gone.
  engine::Task Like(const Models::Category* category);
  engine::Task Dislike(const Models::Category* category);
  // A card was completed: counts it; the tip is then due on the next card when it is the
  // count's turn.
  void NewTurnEvent();
  // A card has settled: the tip comes now when it is due.
  void CardSettled();
  // The card is going: so does every banner shown.
  void CardGone();
  bool TipDue() const { return _tipDue; }
  engine::Task ShowNeverLikeBanner();
  engine::Task ShowLikeThanks();
  engine::Task ShowDislikeThanks();

  int CountLike() const { return _countLike; }
  int CountDislike() const { return _countDislike; }
  int CountChallengeNoLikeDislike() const { return _countChallengeNoLikeDislike; }
  // Banners on screen now (leaving ones included).
  std::vector<BottomBanner*> Banners() const;

 private:
  enum class Kind { Tip, Like, Dislike };
  engine::Task Show(Kind kind);
  void Prune();

  int _countLike = 0;
  int _countDislike = 0;
  int _countChallengeNoLikeDislike = 0;
  bool _tipDue = false;
  // The banners' nodes; each banner is the behaviour on its node and goes with it.
  std::vector<engine::NodeRef> _banners;
  // Last, so its steps end before anything they use.
  engine::StepOwner _steps;
};

}  // namespace quillora
