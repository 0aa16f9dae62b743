#pragma once
// Every outside address the app calls, built from the two host settings (the content server
// root and the icon storage root) and fixed paths. Text that comes from content or settings
// (a language name or code, a pack's image name) is percent-encoded where it becomes one
// segment of a URL path, so it can never add segments, a query or a fragment.

#include <string>
#include <string_view>

namespace quillora::Endpoints {

inline constexpr std::string_view kAppCode = "kv";
inline constexpr std::string_view kAppId = "16";
// Folder of the pack icons on the icon storage host.
inline constexpr std::string_view kIconFolder = "PartyGame/KavorloCircle";

// Time-outs in seconds (the HTTP client applies the settings' time-out scale).
inline constexpr double kCatalogueTimeoutSeconds = 15;
inline constexpr double kChallengesTimeoutSeconds = 60;
inline constexpr double kIconTimeoutSeconds = 4;

// Names from content or settings go into a URL through text::PercentEncode(name,
// text::Slash::Encode) (platform/text/percent_encoding.h): each stays within its segment.

// The settings' roots without a trailing "/".
std::string ContentRoot();
std::string IconRoot();

// "ios" on an iPhone, "android" on every other device: the desktop edition plays as the
// Android build does (its back key, its forced-update key of the remote configuration).
std::string PlatformName();

// {content root}/v2/categories/kv/{language name}/16/{platform}/{build number}
std::string CatalogueUrl(std::string_view languageName);
// {content root}/v2/challenges/kv/{language code}/{main_category}
std::string ChallengesUrl(std::string_view languageCode, int mainCategory);
// {icon root}/PartyGame/KavorloCircle: where the pack icons are.
std::string ImageUrl();
// ImageUrl() + "/" + the pack's image name.
std::string IconUrl(std::string_view image);
// {content root}/api/party/review/{challenge id}/{app short name}/{"great" or "bad"}
std::string ReviewUrl(int challengeId, std::string_view appName, bool like);
// The header that tells the content server a review GET stands for a POST.
std::string MethodOverrideHeader();
// {content root}/config/{environment}.json: the remote configuration.
std::string RemoteConfigUrl(std::string_view environment);

}  // namespace quillora::Endpoints
