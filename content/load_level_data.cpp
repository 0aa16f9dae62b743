#include "content/load_level_data.h"

#include "content/content_cache.h"
#include "content/content_language.h"
#include "models/challenge_rules.h"
#include "platform/http/http_result.h"

#include "net/endpoints.h"
#include "net/http_utility.h"
#include "platform/context.h"
#include "storage/game_data.h"
#include "storage/text_lookup.h"

namespace quillora {
namespace {
using Models::Category;

// The list a challenge reply or cache file of a pack holds; nullopt when it does not read or
// has none. Cards are read one by one: a card that does not read (a number too large for its
// field, a card that is no object) or breaks the content rules on its numbers is left out
// with a line, and the rest of the pack plays. A list of cards none of which is left is none.
std::optional<std::vector<Models::Challenge>> ReadChallenges(std::string_view text, int packNumber,
                                                             const std::string& packName) {
  std::optional<Models::Json> json = Models::ParseJson(text);
  if (!json || !json->is_object()) return std::nullopt;
  const Models::Json* list = Models::detail::FindKey(*json, "challenges", Models::ReadMode::Exact);
  if (!list || !list->is_array()) return std::nullopt;
  Log& log = Context::Current().Logger();
  const std::string ofPack =
      " of pack " + std::to_string(packNumber) + " \"" + packName + "\" is left out: ";
  std::vector<Models::Challenge> cards;
  for (size_t i = 0; i < list->size(); ++i) {
    const Models::Json& item = (*list)[i];
    Models::Challenge card;
    std::string error;
    if (!Models::ReadJsonValue(item, card, Models::ReadMode::Exact, &error)) {
      log.Warn("card #" + std::to_string(i + 1) + ofPack + error);
      continue;
    }
    std::optional<int> playersMin;
    if (Models::detail::FindKey(item, "players_min", Models::ReadMode::Exact))
      playersMin = card.players_min;
    std::vector<std::string> problems = Models::CardNumberProblems(card.timer, playersMin);
    if (!problems.empty()) {
      log.Warn("card " + std::to_string(card.id) + ofPack + problems.front());
      continue;
    }
    cards.push_back(std::move(card));
  }
  if (cards.empty() && !list->empty()) return std::nullopt;
  return cards;
}

// The language of the cards asked for under the content code `code`: the content language, or
// English for the English code (which players of some languages are served).
std::string LanguageOfCode(const std::string& code) {
  return code == ContentLanguage::kFallbackCode ? std::string(ContentLanguage::kFallbackName)
                                                : ContentLanguage::Name();
}

engine::Task LoadInto(int mainCategory, std::function<Category*()> locate) {
  Log& log = Context::Current().Logger();
  Category* pack = locate();
  if (!pack) co_return;
  const std::string name = pack->name;
  log.Write("Loading challenges for category: " + name);
  if (!pack->challenges.empty()) {
    log.Write("Challenges already loaded for category: " + name);
    co_return;
  }
  log.Write("Loading challenges for category: " + name);
  // Soft play serves every pack from the one soft pack.
  const int requested = GameData::Soft() ? LoadLevelData::kSoftPack : mainCategory;

  LoadLevelData::Served served = co_await LoadLevelData::LoadChallengesIn(requested);
  HttpResponse<ChallengeResponse>& response = served.response;
  pack = locate();
  // Without the server's list the cache file serves; a pack left without cards says why.
  auto fromCache = [&](const std::string& why) {
    if (!pack) return;
    LoadLevelData::FailedLoad(*pack);
    if (pack->challenges.empty())
      log.Warn("the cards of pack " + std::to_string(mainCategory) + " \"" + name +
               "\" could not be had from " + Context::Current().Settings().contentRoot + " (" +
               why + ") nor from " + LoadLevelData::CacheFilePath(mainCategory));
  };
  if (!response.Success) {
    fromCache(response.Message.empty() ? "HTTP " + std::to_string(response.ResponseCode)
                                       : response.Message);
    co_return;
  }
  std::optional<std::vector<Models::Challenge>> list =
      ReadChallenges(response.Text, mainCategory, name);
  if (!list) {
    fromCache("the reply holds no list of challenges");
    co_return;
  }
  LoadLevelData::TagLanguage(*list, served.language);
  if (pack) pack->challenges = std::move(*list);
  // Cached under the pack's own number, also when another pack was served; English cards for a
  // player of another language (the pack or the whole content is not written in it) go to the
  // English cache file, so that a start without a connection still knows their language.
  const bool english = served.language != Context::Current().Localization().CurrentLanguage();
  const std::string cacheFile = english ? LoadLevelData::EnglishCacheFilePath(mainCategory)
                                        : LoadLevelData::CacheFilePath(mainCategory);
  if (!Context::Current().Files().WriteText(cacheFile, response.Text) && pack)
    LoadLevelData::FailedLoad(*pack);
}

}  // namespace

std::string LoadLevelData::CacheFilePath(int mainCategory) {
  return Context::Current().Files().DataFolder() + "/challenges_" + std::to_string(mainCategory) +
         ".json";
}

std::string LoadLevelData::EnglishCacheFilePath(int mainCategory) {
  return Context::Current().Files().DataFolder() + "/challenges_en_" +
         std::to_string(mainCategory) + ".json";
}

engine::Task LoadLevelData::LoadChallenges(Category& category) {
  // The lambda refers to the caller's pack itself, so `locate` gives the same address before and
  // after the wait.
  return LoadInto(category.main_category, [&category] { return &category; });
}

engine::Task LoadLevelData::LoadChallenges(int mainCategory, std::function<Category*()> locate) {
  return LoadInto(mainCategory, std::move(locate));
}

engine::TaskOf<HttpResponse<ChallengeResponse>> LoadLevelData::_LoadChallenges(int main_category) {
  Served served = co_await LoadChallengesIn(main_category);
  co_return std::move(served.response);
}

engine::TaskOf<LoadLevelData::Served> LoadLevelData::LoadChallengesIn(int main_category) {
  const std::string code = ContentLanguage::Code();
  const std::string language = LanguageOfCode(code);
  std::string url = Endpoints::ChallengesUrl(code, main_category);
  HttpResponse<ChallengeResponse> response = co_await HttpUtility::GetAsync<ChallengeResponse>(
      url, RequestHeaders{}, /*isMandatory=*/false, /*isCancellable=*/false);
  if (response.Success || code == ContentLanguage::kFallbackCode) {
    Served served{std::move(response), language};
    co_return served;
  }
  HttpResult outcome;
  outcome.url = url;
  outcome.networkError = response.ResponseCode == HttpUtility::kNoConnectionCode;
  outcome.status = outcome.networkError ? -1 : response.ResponseCode;
  if (!ContentLanguage::IsNoContent(outcome)) {
    Served served{std::move(response), language};
    co_return served;
  }
  // This pack is not written in the player's language: its English cards.
  Context::Current().Logger().Write("Content", "Pack " + std::to_string(main_category) +
                                                   " has no challenges in \"" + code +
                                                   "\": asking for the English ones");
  url = Endpoints::ChallengesUrl(ContentLanguage::kFallbackCode, main_category);
  Served english;
  english.language = std::string(ContentLanguage::kFallbackName);
  english.response = co_await HttpUtility::GetAsync<ChallengeResponse>(
      url, RequestHeaders{}, /*isMandatory=*/false, /*isCancellable=*/false);
  co_return english;
}

void LoadLevelData::TagLanguage(std::vector<Models::Challenge>& cards,
                                const std::string& language) {
  for (Models::Challenge& card : cards) card.language = language;
}

void LoadLevelData::FailedLoad(Category& category) {
  Context& ctx = Context::Current();
  ctx.Logger().Write("FAIOLEDDDDDD");
  std::optional<std::vector<Models::Challenge>> list;
  std::string language = LanguageOfCode(ContentLanguage::Code());
  if (!ContentCache::Usable()) {
    // The files hold another language's cards.
  } else if (auto text = ctx.Files().ReadText(CacheFilePath(category.main_category))) {
    list = ReadChallenges(*text, category.main_category, category.name);
  }
  if (!list && ContentCache::Usable()) {
    if (auto text = ctx.Files().ReadText(EnglishCacheFilePath(category.main_category))) {
      list = ReadChallenges(*text, category.main_category, category.name);
      language = std::string(ContentLanguage::kFallbackName);
    }
  }
  if (!list) {
    ctx.Logger().Write("Error loading challenges for category: " + category.name);
    return;
  }
  TagLanguage(*list, language);
  category.challenges = std::move(*list);
}

}  // namespace quillora
