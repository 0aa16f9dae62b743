/*
 * Gives each symbol a name bound to a short string, so a layout passes a constant where it would
 * otherwise pass label text. Each string holds one code point from Unicode's Private Use Area
 * (U+E000 to U+F8FF), which has no standard meaning, so it shows the intended picture only in a
 * font that puts one there. Nothing runs here: the constants are inline constexpr, so many sources
 * can include them. kAll gathers the same pointers into one array for code that has to walk
 * through the whole set.
 */
#pragma once
// The symbols of the icon font, as UTF-8 text for a label in the icon family (ui::IconLabel,
// ui::IconButton). Names say what the symbol shows, not where it is used. The build keeps only
// these symbols of the icon font (cmake/subset_fonts.py), so every symbol the game draws is here.

namespace quillora::ui::icons {

inline constexpr const char* kSettings = "\uE8B8";
inline constexpr const char* kBack = "\uE5C4";
inline constexpr const char* kClose = "\uE5CD";
inline constexpr const char* kPlay = "\uE037";
inline constexpr const char* kPause = "\uE034";
inline constexpr const char* kStop = "\uE047";
inline constexpr const char* kSkipNext = "\uE044";
inline constexpr const char* kFastForward = "\uE01F";
inline constexpr const char* kReplay = "\uE042";
inline constexpr const char* kRefresh = "\uE5D5";
inline constexpr const char* kThumbUp = "\uE8DC";
inline constexpr const char* kThumbDown = "\uE8DB";
inline constexpr const char* kHeart = "\uE87D";
inline constexpr const char* kStar = "\uE838";
inline constexpr const char* kAdd = "\uE145";
inline constexpr const char* kDelete = "\uE872";
inline constexpr const char* kEdit = "\uE3C9";
inline constexpr const char* kCheck = "\uE5CA";
inline constexpr const char* kPerson = "\uE7FD";
inline constexpr const char* kGroup = "\uE7EF";
inline constexpr const char* kInfo = "\uE88E";
inline constexpr const char* kHelp = "\uE887";
inline constexpr const char* kWarning = "\uE002";
inline constexpr const char* kOffline = "\uE648";
inline constexpr const char* kVolumeOn = "\uE050";
inline constexpr const char* kVolumeOff = "\uE04F";
inline constexpr const char* kVibration = "\uE62D";
inline constexpr const char* kLanguage = "\uE894";
inline constexpr const char* kMail = "\uE158";
inline constexpr const char* kLock = "\uE897";
inline constexpr const char* kDownload = "\uE2C4";
inline constexpr const char* kTimer = "\uE425";
inline constexpr const char* kShuffle = "\uE043";
inline constexpr const char* kCelebration = "\uEA65";
inline constexpr const char* kDice = "\uEB40";
inline constexpr const char* kTrophy = "\uEA23";
inline constexpr const char* kDrink = "\uE540";
inline constexpr const char* kChevronRight = "\uE5CC";
inline constexpr const char* kExpandMore = "\uE5CF";
inline constexpr const char* kShare = "\uE80D";
inline constexpr const char* kHome = "\uE88A";
inline constexpr const char* kSparkle = "\uE65F";
inline constexpr const char* kBolt = "\uEA0B";
inline constexpr const char* kFullScreen = "\uE5D0";

// This list does not grow by itself: a new constant above has to be added here by hand, or a loop
// over kAll misses it. It now has all 44 constants, in the order of their declarations.
inline constexpr const char* kAll[] = {
    kSettings,    kBack,      kClose,        kPlay,       kPause,     kStop,        kSkipNext,
    kFastForward, kReplay,    kRefresh,      kThumbUp,    kThumbDown, kHeart,       kStar,
    kAdd,         kDelete,    kEdit,         kCheck,      kPerson,    kGroup,       kInfo,
    kHelp,        kWarning,   kOffline,      kVolumeOn,   kVolumeOff, kVibration,   kLanguage,
    kMail,        kLock,      kDownload,     kTimer,      kShuffle,   kCelebration, kDice,
    kTrophy,      kDrink,     kChevronRight, kExpandMore, kShare,     kHome,        kSparkle,
    kBolt,        kFullScreen};

}  // namespace quillora::ui::icons
