/*
 * Counts ratings and completed cards, and turns those counts into banners on screen. A rating
 * shows its thanks directly, while the tip goes in two stages: NewTurnEvent sets _tipDue and
 * CardSettled later spends it. Both routes end in Show, which creates the banner's node, records
 * it in _banners and waits until that node is gone.
 */
#include "feedback/bottom_banner_manager.h"

#include <algorithm>
#include <utility>

#include "engine/tasks/awaiters.h"
#include "platform/context.h"

namespace quillora {
namespace {
BottomBannerManager* g_instance = nullptr;
void LogLine(std::string_view line) {
  Context::Current().Logger().Write(line);
}
}  // namespace

BottomBannerManager::BottomBannerManager() {
  g_instance = this;
}

BottomBannerManager::~BottomBannerManager() {
  // A newer manager may already have taken the pointer, so only its current holder clears it.
  if (g_instance == this) g_instance = nullptr;
}

BottomBannerManager* BottomBannerManager::Instance() {
  return g_instance;
}

engine::Task BottomBannerManager::Like(const Models::Category*) {
  LogLine("Like Check Event");
  ++_countLike;
  // From -3, the fifth NewTurnEvent after a rating is the first to read 1: the calls read -3, -2,
  // -1, 0, 1.
  _countChallengeNoLikeDislike = -3;
  _tipDue = false;
  if (_countLike % 6 == 1) co_await ShowLikeThanks();
}

engine::Task BottomBannerManager::Dislike(const Models::Category*) {
  LogLine("Dislike Check Event");
  ++_countDislike;
  _countChallengeNoLikeDislike = -3;
  _tipDue = false;
  if (_countDislike % 6 == 1) co_await ShowDislikeThanks();
}

void BottomBannerManager::NewTurnEvent() {
  LogLine("New Turn Check Event");
  const int c = _countChallengeNoLikeDislike;
  _countChallengeNoLikeDislike = c + 1;
  if (c == 1 || c == 7 || c == 19) _tipDue = true;
}

void BottomBannerManager::CardSettled() {
  // The flag is cleared before the step starts, so one due turn gives at most one attempt, even
  // when Show finds no template or parent.
  if (!std::exchange(_tipDue, false)) return;
  _steps.Start(ShowNeverLikeBanner());
}

void BottomBannerManager::CardGone() {
  for (BottomBanner* banner : Banners()) banner->Close();
}

engine::Task BottomBannerManager::ShowNeverLikeBanner() {
  LogLine("NEVER LIKED/DISLIKED");
  co_await Show(Kind::Tip);
}

engine::Task BottomBannerManager::ShowLikeThanks() {
  co_await Show(Kind::Like);
}

engine::Task BottomBannerManager::ShowDislikeThanks() {
  co_await Show(Kind::Dislike);
}

engine::Task BottomBannerManager::Show(Kind kind) {
  Prune();
  const engine::Node* templ = (kind == Kind::Tip    ? tipTemplate
                               : kind == Kind::Like ? likeTemplate
                                                    : dislikeTemplate)
                                  .Get();
  engine::Node* where = parent.Get();
  if (!templ || !where) co_return;
  // A rating answers the tip: it makes way for the thanks.
  if (kind != Kind::Tip)
    for (BottomBanner* banner : Banners())
      if (dynamic_cast<BottomBannerLikeTip*>(banner)) banner->Close();
  engine::Node& node = engine::Instantiate(*templ, *where);
  node.SetActive(true);
  if (kind == Kind::Tip)
    node.AddComponent<BottomBannerLikeTip>(node, isFullScreen);
  else
    node.AddComponent<BottomBannerLikeEvent>(node, isFullScreen);
  // The wait goes through this reference, not `node`, because the node can be destroyed while the
  // step is suspended.
  const engine::NodeRef alive = node.Ref();
  _banners.push_back(alive);
  while (alive) co_await engine::WaitMilliseconds(kPollMilliseconds);
  Prune();
}

void BottomBannerManager::Prune() {
  _banners.erase(std::remove_if(_banners.begin(), _banners.end(),
                                [](const engine::NodeRef& banner) { return !banner; }),
                 _banners.end());
}

// Builds a separate list, skipping nodes that are gone, so callers can close banners without
// walking _banners itself.
std::vector<BottomBanner*> BottomBannerManager::Banners() const {
  std::vector<BottomBanner*> list;
  for (const auto& ref : _banners)
    if (engine::Node* node = ref.Get())
      if (auto* banner = node->GetComponent<BottomBanner>()) list.push_back(banner);
  return list;
}

}  // namespace quillora
