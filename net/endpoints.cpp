#include "net/endpoints.h"

#include "platform/context.h"

namespace quillora::Endpoints {
namespace {

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         c == '-' || c == '.' || c == '_' || c == '~';
}

std::string WithoutTrailingSlash(std::string root) {
  while (!root.empty() && root.back() == '/') root.pop_back();
  return root;
}

const AppSettings& Settings() { return Context::Current().Settings(); }

}  // namespace

std::string PercentEncode(std::string_view segment) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(segment.size());
  for (char ch : segment) {
    const auto c = static_cast<unsigned char>(ch);
    if (Unreserved(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::string ContentRoot() { return WithoutTrailingSlash(Settings().contentRoot); }
std::string IconRoot() { return WithoutTrailingSlash(Settings().iconRoot); }

std::string PlatformName() {
  return Context::Current().Device().Platform() == PlatformKind::Android ? "android" : "ios";
}

std::string CatalogueUrl(std::string_view languageName) {
  std::string url = ContentRoot() + "/v2";
  url += "/categories/";
  url += kAppCode;
  url += "/" + PercentEncode(languageName);
  url += "/";
  url += kAppId;
  url += "/" + PlatformName();
  url += "/" + std::to_string(Settings().buildNumber);
  return url;
}

std::string ChallengesUrl(std::string_view languageCode, int mainCategory) {
  std::string url = ContentRoot() + "/v2/challenges/";
  url += kAppCode;
  url += "/" + PercentEncode(languageCode) + "/" + std::to_string(mainCategory);
  return url;
}

std::string ImageUrl() { return IconRoot() + "/" + std::string(kIconFolder); }

std::string IconUrl(std::string_view image) { return ImageUrl() + "/" + PercentEncode(image); }

std::string ReviewUrl(int challengeId, std::string_view appName, bool like) {
  return ContentRoot() + "/api/party/review/" + std::to_string(challengeId) + "/" +
         PercentEncode(appName) + "/" + (like ? "great" : "bad");
}

std::string MethodOverrideHeader() { return Settings().methodOverrideHeader; }

std::string RemoteConfigUrl(std::string_view environment) {
  return ContentRoot() + "/config/" + PercentEncode(environment) + ".json";
}

}  // namespace quillora::Endpoints
