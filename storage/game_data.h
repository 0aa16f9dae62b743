#pragma once
// GameData: the process-wide game state that the screens hand to each other (roster, packs,
// chosen packs, completed cards, ...) and the values GameData keeps in the preference store
// across runs (sound and vibration switches, app starts, statistics, the device identifier).
// The state lives in the installed Context, so a fresh context starts from the initial values.
// State accessors return references: `GameData::QuestionDone()++`, `GameData::Players() = list`.
// It is a namespace so that the features owning further GameData operations (the roster, for
// one) can add them beside their own code.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/category.h"
#include "models/challenge.h"
#include "models/enums.h"
#include "models/player.h"
#include "models/soft_mode_config.h"
#include "platform/clock.h"

namespace quillora::GameData {

// The app's short name, sent with card reviews.
inline constexpr std::string_view AppName = "Quillora";

// Preference keys owned by GameData.
inline constexpr const char* kSoundKey = "SoundIsActive???";
inline constexpr const char* kVibrationKey = "Vibration";
inline constexpr const char* kIsCoupleKey = "IsCouple";
inline constexpr const char* kSessionListKey = "SessionListDate";
inline constexpr const char* kPlayerListKey = "PlayerList";
inline constexpr const char* kGameFinishedKey = "GameFinished";
inline constexpr const char* kTotalChallengeCountKey = "TotalChallengeCount";
inline constexpr const char* kDayStreakMaxKey = "DayStreakMax";
inline constexpr const char* kWriterIdKey = "KavorloWriterId";
// The segment the onboarding picked ("Friend" or "Couple"), read back by the player screen.
inline constexpr const char* kSegmentTypeKey = "PLAYERPREFS_SEGMENT_TYPE";

// Millilitres counted per completed card.
inline constexpr double kMillilitresPerChallenge = 2.5 * 13;

// --- process-wide state (starts at the value noted) --------------------------------------
std::vector<Models::Player>& Players();                   // empty; roster order
std::vector<Models::Category>& Levels();                  // empty; every pack of the catalogue
std::vector<Models::Category>& SelectedCategories();      // empty until the pack screen sets it
std::vector<Models::Challenge>& BackupChallenges();       // empty until startup sets it
int& QuestionDone();                                      // 0; completed cards of this game
bool& Soft();                                             // false; soft mode
Models::PackSelectionType& PackSelectionType();           // MultiSelection
bool& CanSelectMultiplePack();                            // true
bool& IsFirstTap();                                       // false
LocalDateTime& LastTimeLevelAnimationShown();             // the earliest date, 0001-01-01 00:00:00
bool& TestEnvironment();                                  // false; a staging build
std::optional<Models::SoftModeConfig>& SoftModeConfig();  // none until the remote config applies

// The earliest date, where LastTimeLevelAnimationShown starts.
inline constexpr LocalDateTime kEarliestDate{1, 1, 1, 0, 0, 0};

// App starts recorded this run and before ("yyyy-MM-dd HH:mm:ss", oldest first), and their
// "yyyy-MM-dd" days (only ever appended to during a run).
const std::vector<std::string>& SessionList();
const std::vector<std::string>& StartDays();

// --- switches over the preference store ---------------------------------------------------
bool Sound();  // "SoundIsActive???" == 1, default 1
void SetSound(bool on);
bool Vibration();  // "Vibration" == 1, default 1
void SetVibration(bool on);
bool IsCouple();  // "IsCouple" == 1, default 0
void SetIsCouple(bool couple);

// --- app starts and statistics -------------------------------------------------------------
// Records one app start (the startup sequence calls it once per run).
void NewSessionStarting();
// True once this run's start is recorded: the loading screen opens again on Retry, and the
// start it retries was already counted.
bool SessionRecordedThisRun();
// The number of recorded app starts.
int SessionCount();
int TotalGamePlayed();        // "GameFinished"
int TotalChallengesPlayed();  // "TotalChallengeCount"
double TotalMillimeters();    // "TotalChallengeCount" x 32.5 millilitres
int TotalDayStreak();         // "DayStreakMax"
// The longest run of consecutive start days over the whole history since 2021-09-01.
int RecalculateDayStreak();
void SaveNewDayStreak(int value);

// The device identifier: 19 digits 0-8, made and stored on first use.
std::string WriterId();

// --- constants that depend on the run ------------------------------------------------------
// The localised group label "Game/All players" in the current language.
std::string AllPlayerText();
// The app's store page (a build setting).
std::string GetAppUrl();

}  // namespace quillora::GameData
