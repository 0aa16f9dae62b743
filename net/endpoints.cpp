/*
 * Builds request addresses by joining a host root, fixed path parts and encoded names. The roots,
 * build number and device are read from the current context on each call, so nothing is cached
 * here and a changed setting shows in the next address. Functions that append a path bring its
 * leading slash themselves, which relies on the roots having none at the end.
 */
#include "net/endpoints.h"

#include "platform/context.h"
#include "platform/text/percent_encoding.h"

namespace quillora::Endpoints {
namespace {

// Drops every trailing slash, not just one; a root made only of slashes becomes empty.
std::string WithoutTrailingSlash(std::string root) {
  while (!root.empty() && root.back() == '/') root.pop_back();
  return root;
}

const AppSettings& Settings() {
  return Context::Current().Settings();
}

}  // namespace

std::string ContentRoot() {
  return WithoutTrailingSlash(Settings().contentRoot);
}
std::string IconRoot() {
  return WithoutTrailingSlash(Settings().iconRoot);
}

std::string PlatformName() {
  return Context::Current().Device().Platform() == PlatformKind::IPhone ? "ios" : "android";
}

std::string CatalogueUrl(std::string_view languageName) {
  std::string url = ContentRoot() + "/v2";
  url += "/categories/";
  url += kAppCode;
  // Slash::Encode also escapes "/", so a name containing one still fills a single segment.
  url += "/" + text::PercentEncode(languageName, text::Slash::Encode);
  url += "/";
  url += kAppId;
  url += "/" + PlatformName();
  url += "/" + std::to_string(Settings().buildNumber);
  return url;
}

std::string ChallengesUrl(std::string_view languageCode, int mainCategory) {
  std::string url = ContentRoot() + "/v2/challenges/";
  url += kAppCode;
  url += "/" + text::PercentEncode(languageCode, text::Slash::Encode) + "/" +
         std::to_string(mainCategory);
  return url;
}

std::string ImageUrl() {
  // The folder is appended unencoded because its own "/" must keep separating two segments.
  return IconRoot() + "/" + std::string(kIconFolder);
}

std::string IconUrl(std::string_view image) {
  return ImageUrl() + "/" + text::PercentEncode(image, text::Slash::Encode);
}

std::string ReviewUrl(int challengeId, std::string_view appName, bool like) {
  return ContentRoot() + "/api/party/review/" + std::to_string(challengeId) + "/" +
         text::PercentEncode(appName, text::Slash::Encode) + "/" + (like ? "great" : "bad");
}

std::string MethodOverrideHeader() {
  return Settings().methodOverrideHeader;
}

std::string RemoteConfigUrl(std::string_view environment) {
  return ContentRoot() + "/config/" + text::PercentEncode(environment, text::Slash::Encode) +
         ".json";
}

}  // namespace quillora::Endpoints
