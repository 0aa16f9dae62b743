#pragma once
// The lifetime totals behind the achievements that the game itself advances: every completed
// card adds one challenge (and its millilitres), and the best run of consecutive start days is
// kept once the app starts are recorded. "GameFinished" is the game-over counter of the
// analytics and is not counted here.

namespace quillora::GameData {

// A card was completed: "TotalChallengeCount" grows by one. The game screen calls it from its
// Done path, once per card. Returns the new total.
int ChallengeCompleted();

// Stores the longest run of start days in "DayStreakMax" when it beats the stored best (a
// stored best is never lowered, even when older starts are no longer recorded). Call once per
// run, after NewSessionStarting. Returns the best.
int KeepBestDayStreak();

}  // namespace quillora::GameData
