/*
 * Defines the remote configuration keys as compile-time string views and gathers them in one
 * array, so that code can walk the whole set without repeating the names. A value is found by the
 * text of its key, so each text has to match the name used in the backup resource and by the
 * service, character for character.
 */
#pragma once
// The remote configuration keys the app reads, in one place: the built-in backup carries a
// value for each of them, and the screens read them through RemoteServicesManager.

#include <array>
#include <string_view>

namespace quillora::RemoteConfigKeys {

inline constexpr std::string_view Soft = "Soft";
// SoftConfigData asks for this key, and WheelColorData for "WheelColorSetting", with a literal of
// their own, so a changed text has to be changed there too.
inline constexpr std::string_view SoftModeConfig = "SoftModeConfig";
inline constexpr std::string_view WheelColorSetting = "WheelColorSetting";
inline constexpr std::string_view OnboardingConfig = "OnboardingConfig";
inline constexpr std::string_view PackSelectionType = "PackSelectionType";
inline constexpr std::string_view GameplayConfig = "GameplayConfig";
inline constexpr std::string_view GameOverType = "GameOverType";
inline constexpr std::string_view ShowChallengeTitle = "ShowChallengeTitle";
inline constexpr std::string_view EnableFullScreen = "EnableFullScreen";
inline constexpr std::string_view EnablePersonalizeOrderPack = "EnablePersonalizeOrderPack";
inline constexpr std::string_view PersonalizePackOrder = "PersonalizePackOrder";
inline constexpr std::string_view PersonalizePackOrderFriendSegment =
    "PersonalizePackOrderFriendSegment";
inline constexpr std::string_view ShowLanguageChange = "ShowLanguageChange";
inline constexpr std::string_view PlayerScreen = "PlayerScreen";
inline constexpr std::string_view MinimumVersionForForceUpdateAndroid =
    "MinimumVersionForForceUpdateAndroid";
inline constexpr std::string_view MinimumVersionForForceUpdateIOS =
    "MinimumVersionForForceUpdateIOS";

// The length is deduced from the initialisers, so a new key needs no size change. It does have to
// be added here by hand: a constant that is declared above but left out still compiles and is
// simply absent for code that loops over All.
inline constexpr std::array All{Soft,
                                SoftModeConfig,
                                WheelColorSetting,
                                OnboardingConfig,
                                PackSelectionType,
                                GameplayConfig,
                                GameOverType,
                                ShowChallengeTitle,
                                EnableFullScreen,
                                EnablePersonalizeOrderPack,
                                PersonalizePackOrder,
                                PersonalizePackOrderFriendSegment,
                                ShowLanguageChange,
                                PlayerScreen,
                                MinimumVersionForForceUpdateAndroid,
                                MinimumVersionForForceUpdateIOS};

}  // namespace quillora::RemoteConfigKeys
