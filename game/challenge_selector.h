#pragma once
// ChallengeSelector decides which pack and which challenge come next on the game screen.
// Packs are drawn at random among the chosen ones; within a pack the challenges come in a
// shuffled order, and every one handed out is remembered in the pack's seen list (preference
// store), so none comes back, in this game or a later one, before the pack is used up. A
// challenge must suit the roster size and the wheel entry (one player or the whole group). At
// the configured card numbers one of the group's own challenges is tried first.
// One selector per game screen; its steps end with it.

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "engine/tasks/step_owner.h"
#include "engine/tasks/task.h"
#include "game/challenge_id_lists.h"
#include "models/category.h"
#include "models/challenge.h"
#include "models/custom_challenge.h"

namespace quillora {

class ChallengeSelector {
 public:
  // `customChallengeAt`: the card numbers (counted from 1 in each game) that try a custom
  // challenge first; the gameplay settings' CustomChallengeAt.
  explicit ChallengeSelector(std::vector<int> customChallengeAt = {9, 20});

  void SetCustomChallengeAt(std::vector<int> cardNumbers) {
    _customChallengeAt = std::move(cardNumbers);
  }
  const std::vector<int>& CustomChallengeAt() const { return _customChallengeAt; }

  // The game screen opened: shuffles every chosen pack's challenges and starts loading the
  // custom challenges without waiting for them.
  void Open();

  // The pack for the next card: a random chosen pack, else the catalogue's first pack. Points
  // into GameData, so the pack's shuffle and resets stay with the shared pack; null (and a log
  // line) when there is no pack at all.
  Models::Category* NextCategory();

  // The challenge for the next card from `category` (a pack of GameData); `bAll` for the
  // group's turn. Always a fresh copy. None (and a log line) when the pack has no challenges
  // and the backup list is empty as well: the game has nothing to show for that pack.
  std::optional<Models::Challenge> NextChallenge(Models::Category& category, bool bAll);

  bool challenge_pass(const Models::Category& category, const Models::Challenge& challenge,
                      bool bAll);
  // False when the challenge is in the pack's seen or disliked list.
  bool id_pass(const Models::Challenge& challenge, const Models::Category& category);
  // The roster has at least `players_min` players, and exactly two for an intimate card.
  static bool PlayerMinPass(const Models::Challenge& challenge);
  // Tagged "intimate": a card for two players alone.
  static constexpr std::string_view kIntimateTag = "intimate";
  static bool IsIntimate(const Models::Challenge& challenge);
  // A group turn needs a text without "{Player1}", a player's turn one with it.
  static bool PlayerAllPass(const Models::Challenge& challenge, bool bAll);

  // Records the challenge in the pack's disliked list, or its seen list.
  void SaveListId(const Models::Challenge& challenge, const Models::Category& category,
                  bool bDisliked);
  // Deletes the pack's seen list and reshuffles its challenges.
  void ResetListDone(Models::Category& category);
  static void Reshuffle(std::vector<Models::Challenge>& challenges);

  // A switched-on custom challenge suited to the entry, taken out of the list; or none.
  std::optional<Models::Challenge> GetCustomChallenge(bool isAllPlayer);
  // Starts the asynchronous read of "CustomChallenges.json" into customChallenges().
  void LoadCustomChallengesLocal();
  // The switched-on custom challenges not handed out yet on this screen.
  std::vector<Models::CustomChallenge>& customChallenges() { return _customChallenges; }

  ChallengeIdLists& IdLists() { return _idLists; }

 private:
  engine::Task LoadCustomChallengesStep();
  // The first challenge of the pack's current order that passes, or null; with `skip`, the
  // challenges it holds do not pass either.
  const Models::Challenge* FirstPassing(const Models::Category& category, bool bAll,
                                        const std::set<int>* skip = nullptr);
  std::optional<Models::Challenge> DrawBackup(const Models::Category& category);

  std::vector<int> _customChallengeAt;
  std::vector<Models::CustomChallenge> _customChallenges;
  ChallengeIdLists _idLists;
  // Per pack, the ids handed out since the game's first card: a reset in the middle of a game
  // clears the seen list, and without this the new order could deal a card of this very game
  // again while cards from earlier games wait.
  std::map<int, std::set<int>> _dealtThisGame;
  // Last, so its steps are gone before anything they use.
  engine::StepOwner _steps;
};

}  // namespace quillora
