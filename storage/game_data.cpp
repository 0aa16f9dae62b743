/*
 * Keeps the run's game state in one State per Context and the values that outlive a run in the
 * preference store. The state accessors hand out references into that State, while switches and
 * totals read the preferences at each call. NewSessionStarting has to run first for SessionCount
 * and RecalculateDayStreak to mean anything, since it fills the session list and start days they
 * work from. The two date helpers turn calendar days into plain numbers and back, so the streak
 * can step day by day.
 */
#include "storage/game_data.h"

#include <cstdio>
#include <unordered_set>

#include "platform/context.h"
#include "storage/json_helper.h"
#include "storage/text_lookup.h"

namespace quillora::GameData {
namespace {

// Everything GameData keeps for the run; one per Context.
struct State {
  std::vector<Models::Player> players;
  std::vector<Models::Category> levels;
  std::vector<Models::Category> selectedCategories;
  std::vector<Models::Challenge> backupChallenges;
  int questionDone = 0;
  bool soft = false;
  Models::PackSelectionType packSelectionType = Models::PackSelectionType::MultiSelection;
  bool canSelectMultiplePack = true;
  bool isFirstTap = false;
  LocalDateTime lastTimeLevelAnimationShown = kEarliestDate;
  bool testEnvironment = false;
  std::optional<Models::SoftModeConfig> softModeConfig;
  std::vector<std::string> sessionList;
  std::vector<std::string> startDays;
  bool sessionRecorded = false;
};

// References taken through this belong to the current context's State, so they must not be kept
// across a change of context.
State& S() {
  return Context::Current().State<State>();
}
PreferenceStore& Prefs() {
  return Context::Current().Prefs();
}
Log& Logger() {
  return Context::Current().Logger();
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
int64_t DaysFromCivil(int y, int m, int d) {
  // The year is counted from March, which puts 29 February at its end; January and February
  // therefore belong to the year before. For 2021-09-01 era is 5, yoe 21, doy 184 and doe 7854,
  // giving 5 * 146097 + 7854 - 719468 = 18871.
  y -= m <= 2;
  // Integer division truncates toward zero, so negative years are shifted by 399 first to round
  // down: -1 gives era -1, not 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy =
      (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

LocalDateTime CivilFromDays(int64_t z, int hour, int minute, int second) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365. For day 18871 doe is 7854, so yoe is (7854 -
  // 5) / 365 = 21, and the lines below arrive at 2021-09-01 again.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
  return {y, m, d, hour, minute, second};
}

std::string FormatDay(const LocalDateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
  return text;
}

std::string FormatDateTime(const LocalDateTime& t) {
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

// Only a stored 1 means on; any other number reads as off.
bool Switch(const char* key, int defaultValue) {
  return Prefs().GetInt(key, defaultValue) == 1;
}
void SetSwitch(const char* key, bool on) {
  Prefs().SetInt(key, on ? 1 : 0);
}

}  // namespace

std::vector<Models::Player>& Players() {
  return S().players;
}
std::vector<Models::Category>& Levels() {
  return S().levels;
}
std::vector<Models::Category>& SelectedCategories() {
  return S().selectedCategories;
}
std::vector<Models::Challenge>& BackupChallenges() {
  return S().backupChallenges;
}
int& QuestionDone() {
  return S().questionDone;
}
bool& Soft() {
  return S().soft;
}
Models::PackSelectionType& PackSelectionType() {
  return S().packSelectionType;
}
bool& CanSelectMultiplePack() {
  return S().canSelectMultiplePack;
}
bool& IsFirstTap() {
  return S().isFirstTap;
}
LocalDateTime& LastTimeLevelAnimationShown() {
  return S().lastTimeLevelAnimationShown;
}
bool& TestEnvironment() {
  return S().testEnvironment;
}
std::optional<Models::SoftModeConfig>& SoftModeConfig() {
  return S().softModeConfig;
}
const std::vector<std::string>& SessionList() {
  return S().sessionList;
}
const std::vector<std::string>& StartDays() {
  return S().startDays;
}

bool Sound() {
  return Switch(kSoundKey, 1);
}
void SetSound(bool on) {
  SetSwitch(kSoundKey, on);
}
bool Vibration() {
  return Switch(kVibrationKey, 1);
}
void SetVibration(bool on) {
  SetSwitch(kVibrationKey, on);
}
bool IsCouple() {
  return Switch(kIsCoupleKey, 0);
}
void SetIsCouple(bool couple) {
  SetSwitch(kIsCoupleKey, couple);
}

void NewSessionStarting() {
  State& state = S();
  std::vector<std::string> sessions;
  if (Prefs().HasKey(kSessionListKey)) {
    const std::string stored = Prefs().GetString(kSessionListKey);
    // The stored text is the wrapper form, while GetJsonArray expects a bare array and wraps it
    // itself, hence the unwrapping. A text that does not read gives an empty list, so the history
    // then restarts with this start.
    sessions = JsonHelper::GetJsonArray<std::string>(JsonHelper::RemoveArrayText(stored));
  }
  sessions.push_back(FormatDateTime(Context::Current().Clock().Now()));
  Prefs().SetString(kSessionListKey, JsonHelper::ToJson(sessions));
  // The first ten characters are the day: "2024-03-05 18:20:00" gives "2024-03-05". This must come
  // before the move below, which empties sessions.
  for (const auto& entry : sessions) state.startDays.push_back(entry.substr(0, 10));
  state.sessionList = std::move(sessions);
  state.sessionRecorded = true;
  Logger().Write("Session : " + std::to_string(state.sessionList.size()));
}

bool SessionRecordedThisRun() {
  return S().sessionRecorded;
}

int SessionCount() {
  return static_cast<int>(S().sessionList.size());
}

int TotalGamePlayed() {
  return Prefs().GetInt(kGameFinishedKey, 0);
}
int TotalChallengesPlayed() {
  return Prefs().GetInt(kTotalChallengeCountKey, 0);
}
double TotalMillimeters() {
  return static_cast<double>(Prefs().GetInt(kTotalChallengeCountKey, 0)) * kMillilitresPerChallenge;
}
int TotalDayStreak() {
  return Prefs().GetInt(kDayStreakMaxKey, 0);
}

int RecalculateDayStreak() {
  // A set, because several starts on one day must count as one day. The lookup works only while
  // FormatDay writes the same form as the first ten characters of FormatDateTime.
  const std::unordered_set<std::string> days(S().startDays.begin(), S().startDays.end());
  const LocalDateTime now = Context::Current().Clock().Now();
  int best = 0;
  int run = 0;
  // Every calendar day from 1 September 2021 on, each taken at 00:00:01, while earlier than now.
  for (int64_t day = DaysFromCivil(2021, 9, 1);; ++day) {
    const LocalDateTime d = CivilFromDays(day, 0, 0, 1);
    if (!(d < now)) break;
    if (days.count(FormatDay(d))) {
      // Start days 1, 2 and 4 September give runs of 1, 2, 0 and 1, so best is 2.
      if (++run > best) best = run;
    } else {
      run = 0;
    }
  }
  Logger().Write("In a row " + std::to_string(best));
  return best;
}

void SaveNewDayStreak(int value) {
  Prefs().SetInt(kDayStreakMaxKey, value);
}

std::string WriterId() {
  if (Prefs().HasKey(kWriterIdKey)) return Prefs().GetString(kWriterIdKey);
  Random& rng = Context::Current().Rng();
  std::string id;
  id.reserve(19);
  for (int i = 0; i < 19; ++i) id.push_back(static_cast<char>('0' + rng.Range(0, 9)));
  // Stored before it is returned, so later calls and later runs get the same identifier.
  Prefs().SetString(kWriterIdKey, id);
  return id;
}

std::string AllPlayerText() {
  return TextLookup::GetText("Game/All players");
}

std::string GetAppUrl() {
  return Context::Current().Settings().storePage;
}

}  // namespace quillora::GameData
