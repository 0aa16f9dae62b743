/*
 * Deals the cards of a game. The caller takes a pack from NextCategory, hands it to NextChallenge
 * and gets back a copy it may alter. A draw tries the group's own challenges at a configured card
 * number, then walks the pack's shuffled order for a card that passes the id, roster and turn
 * tests, then resets the seen list and walks again, and at last takes a looser pick. The walk has
 * no randomness of its own, so Open has to shuffle the packs before the first draw. The id lists
 * are kept per pack under its main_category.
 */
#include "game/challenge_selector.h"

#include <algorithm>

#include "engine/tasks/awaiters.h"
#include "platform/context.h"
#include "platform/text/utf8_text.h"
#include "storage/game_data.h"
#include "storage/json_helper.h"

namespace quillora {
namespace {

using Kind = ChallengeIdLists::Kind;

Log& Logger() {
  return Context::Current().Logger();
}
Random& Rng() {
  return Context::Current().Rng();
}

// The fields a card needs; the pack's own record is never handed out.
Models::Challenge CardCopy(const Models::Challenge& c) {
  // GameManager writes player names and drawn numbers into the text of the card it gets; working
  // on a copy keeps "{Player1}" in the pack for the next time. The tags are not copied, so
  // IsIntimate has to be asked of the pack's record and not of a dealt card.
  Models::Challenge copy;
  copy.id = c.id;
  copy.timer = c.timer;
  copy.players_min = c.players_min;
  copy.liked = c.liked;
  copy.disliked = c.disliked;
  copy.title = c.title;
  copy.text = c.text;
  copy.type_id = c.type_id;
  copy.text_over = c.text_over;
  copy.language = c.language;
  return copy;
}

}  // namespace

ChallengeSelector::ChallengeSelector(std::vector<int> customChallengeAt)
    : _customChallengeAt(std::move(customChallengeAt)), _idLists(Context::Current().Prefs()) {}

void ChallengeSelector::Open() {
  for (Models::Category& pack : GameData::SelectedCategories()) Reshuffle(pack.challenges);
  LoadCustomChallengesLocal();
}

Models::Category* ChallengeSelector::NextCategory() {
  auto& selected = GameData::SelectedCategories();
  // The index relies on Range leaving out its upper bound: with 3 chosen packs it has to be 0, 1
  // or 2.
  if (!selected.empty())
    return &selected[static_cast<size_t>(Rng().Range(0, static_cast<int>(selected.size())))];
  auto& levels = GameData::Levels();
  if (!levels.empty()) return &levels.front();
  Logger().Write("No pack to draw from: no pack is chosen and the catalogue is empty");
  return nullptr;
}

std::optional<Models::Challenge> ChallengeSelector::NextChallenge(Models::Category& category,
                                                                  bool bAll) {
  // QuestionDone counts finished cards, so with 8 done this draw is for card 9, which is in the
  // default custom list.
  const int cardNumber = GameData::QuestionDone() + 1;
  if (std::find(_customChallengeAt.begin(), _customChallengeAt.end(), cardNumber) !=
      _customChallengeAt.end()) {
    // A custom card returns before the pack is touched, so neither the seen list nor
    // _dealtThisGame learns of it. When none suits, the card comes from the pack as usual.
    if (auto custom = GetCustomChallenge(bAll)) return custom;
  }

  // Past this point the pack holds at least one challenge, which the random pick at the end needs
  // for a valid range.
  if (category.challenges.empty()) return DrawBackup(category);

  if (cardNumber == 1) _dealtThisGame.clear();
  // The first draw from a pack creates its empty set here. The reference stays good because a
  // std::map does not move its elements.
  std::set<int>& dealt = _dealtThisGame[category.main_category];
  const Models::Challenge* chosen = FirstPassing(category, bAll, &dealt);
  if (!chosen) {
    // This is reached as soon as no unseen card suits this entry, even if cards for the other kind
    // of turn are still unseen; their pack's whole seen list goes with it. The reshuffle reorders
    // the records, so a pointer found earlier would now show another card.
    ResetListDone(category);
    chosen = FirstPassing(category, bAll, &dealt);
    // A pack too small for one game deals its cards again.
    if (!chosen) chosen = FirstPassing(category, bAll);
  }
  if (!chosen) {
    // Nothing in the pack suits this entry even after the reset: any challenge will do, but
    // an intimate one only for two players.
    std::vector<const Models::Challenge*> any;
    const bool two = GameData::Players().size() == 2;
    for (const Models::Challenge& c : category.challenges)
      if (two || !IsIntimate(c)) any.push_back(&c);
    // A group of three with a pack of intimate cards alone still gets one, so `any` is not empty
    // when the index is drawn.
    if (any.empty())
      for (const Models::Challenge& c : category.challenges) any.push_back(&c);
    chosen = any[static_cast<size_t>(Rng().Range(0, static_cast<int>(any.size())))];
  }
  // The card counts as seen from the moment it is drawn, not when the players finish it.
  SaveListId(*chosen, category, false);
  dealt.insert(chosen->id);
  return CardCopy(*chosen);
}

// A backup card is picked without the roster, turn or seen tests, and it is not recorded, so it
// can come up again.
std::optional<Models::Challenge> ChallengeSelector::DrawBackup(const Models::Category& category) {
  const auto& backup = GameData::BackupChallenges();
  const int count = static_cast<int>(backup.size());
  Logger().Write("Backup chalenge count : " + std::to_string(count));
  if (count == 0) {
    Logger().Write("No challenge for pack " + std::to_string(category.main_category) +
                   ": the pack and the backup list are both empty");
    return std::nullopt;
  }
  return CardCopy(backup[static_cast<size_t>(Rng().Range(0, count))]);
}

const Models::Challenge* ChallengeSelector::FirstPassing(const Models::Category& category,
                                                         bool bAll, const std::set<int>* skip) {
  // One lookup of the two id sets per pass, not per challenge: a large pack that is nearly
  // used up is walked end to end.
  const auto& seen = _idLists.Ids(Kind::Seen, category.main_category);
  const auto& disliked = _idLists.Ids(Kind::Disliked, category.main_category);
  for (const Models::Challenge& c : category.challenges) {
    if (seen.Contains(c.id) || disliked.Contains(c.id)) continue;
    if (skip && skip->count(c.id)) continue;
    // The pointer aims into the pack's vector and is good until that vector is shuffled or
    // changed.
    if (PlayerMinPass(c) && PlayerAllPass(c, bAll)) return &c;
  }
  return nullptr;
}

// Applies the same tests as FirstPassing without its skip set, but looks the id lists up again on
// every call.
bool ChallengeSelector::challenge_pass(const Models::Category& category,
                                       const Models::Challenge& challenge, bool bAll) {
  return id_pass(challenge, category) && PlayerMinPass(challenge) && PlayerAllPass(challenge, bAll);
}

bool ChallengeSelector::id_pass(const Models::Challenge& challenge,
                                const Models::Category& category) {
  return !_idLists.Contains(Kind::Seen, category.main_category, challenge.id) &&
         !_idLists.Contains(Kind::Disliked, category.main_category, challenge.id);
}

bool ChallengeSelector::PlayerMinPass(const Models::Challenge& challenge) {
  const int players = static_cast<int>(GameData::Players().size());
  // A card for a couple alone (a massage, a slow dance) is not dealt to a group.
  if (IsIntimate(challenge) && players != 2) return false;
  return players >= challenge.players_min;
}

bool ChallengeSelector::IsIntimate(const Models::Challenge& challenge) {
  std::string_view tags = challenge.tags;
  // Compares whole tags after trimming: "slow, intimate" gives "slow", then "intimate", and
  // matches, while "intimately" would not.
  while (!tags.empty()) {
    const size_t comma = tags.find(',');
    if (text::TrimStart(text::TrimEnd(tags.substr(0, comma))) == kIntimateTag) return true;
    // Without this stop, npos + 1 would wrap to 0, nothing would be removed and the loop would not
    // end.
    if (comma == std::string_view::npos) break;
    tags.remove_prefix(comma + 1);
  }
  return false;
}

bool ChallengeSelector::PlayerAllPass(const Models::Challenge& challenge, bool bAll) {
  // With "{Player1}" in the text, a player's turn gives true != false and passes, while the
  // group's turn gives true != true and fails.
  return text::Contains(challenge.text, "{Player1}") != bAll;
}

void ChallengeSelector::SaveListId(const Models::Challenge& challenge,
                                   const Models::Category& category, bool bDisliked) {
  _idLists.Append(bDisliked ? Kind::Disliked : Kind::Seen, category.main_category, challenge.id);
}

void ChallengeSelector::ResetListDone(Models::Category& category) {
  Logger().Write("RESET LIST DONE ");
  // The disliked list stays, so disliked cards remain barred from the normal walk after a reset.
  _idLists.Delete(Kind::Seen, category.main_category);
  Reshuffle(category.challenges);
}

void ChallengeSelector::Reshuffle(std::vector<Models::Challenge>& challenges) {
  Rng().Shuffle(challenges);
}

std::optional<Models::Challenge> ChallengeSelector::GetCustomChallenge(bool isAllPlayer) {
  if (_customChallenges.empty()) {
    Logger().Write("Custom challenge = 0");
    return std::nullopt;
  }
  Logger().Write("Get Custom challenge, " + std::to_string(GameData::QuestionDone()));
  const int count = static_cast<int>(_customChallenges.size());
  // Picks are random and may repeat, so the tries are bounded: 4 challenges give 12 tries. A
  // single suited one among the 4 is missed about 3 times in 100, and the caller then deals from
  // the pack.
  for (int attempt = 0; attempt < 3 * count; ++attempt) {
    const auto index = static_cast<size_t>(Rng().Range(0, count));
    const Models::CustomChallenge& custom = _customChallenges[index];
    if (text::Contains(custom.content, "{Player1}") == isAllPlayer) continue;
    Models::Challenge challenge;
    challenge.text = custom.content;
    challenge.own = true;
    // `custom` refers to the element erased here, so its text has to be copied out first.
    _customChallenges.erase(_customChallenges.begin() + static_cast<std::ptrdiff_t>(index));
    return challenge;
  }
  return std::nullopt;
}

void ChallengeSelector::LoadCustomChallengesLocal() {
  // A load still waiting would append its copy of the file to the fresh list.
  _steps.StopSteps();
  _steps.Start(LoadCustomChallengesStep());
}

engine::Task ChallengeSelector::LoadCustomChallengesStep() {
  // Cleared before the file is looked for, so a missing or unreadable file leaves an empty list
  // and not the old one.
  _customChallenges.clear();
  Context& ctx = Context::Current();
  const std::string path = ctx.Files().DataFolder() + "/" + Models::CustomChallenge::kFileName;
  if (ctx.Files().Exists(path)) {
    // The read happens on a later frame so opening the game screen never waits for the disk.
    co_await engine::NextFrame();
    // The context is asked for again because `ctx` was taken before the wait; `path` lives in the
    // coroutine and outlasts it.
    const std::optional<std::string> text = Context::Current().Files().ReadText(path);
    if (!text) {
      Logger().Write("Json parse error : the custom challenge file could not be read");
    } else {
      for (auto& custom : JsonHelper::GetJsonArray<Models::CustomChallenge>(*text))
        // A blank text (stored before the editor refused them) would play as an empty card.
        if (custom.onn == 1 && !text::Trim(custom.content).empty())
          _customChallenges.push_back(std::move(custom));
    }
  }
  Logger().Write("Custom challenge count : " + std::to_string(_customChallenges.size()));
}

}  // namespace quillora
