/*
 * Builds the support address and opens it, or the store page, through the context's device. For
 * support, the message passes first through KeptInMessage and then through MyEscapeURL, so the
 * encoder only meets characters that the filter let through. For a rating, the counter is raised
 * before the page opens, through the live EventManager if there is one.
 */
#include "settings/special_pages.h"

#include <fmt/format.h>

#include "analytics/event_manager.h"
#include "platform/context.h"
#include "storage/game_data.h"

namespace quillora::Special {
namespace {

// The explicit ranges give the same answer in every locale, which isalnum does not promise.
bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '~';
}

// What the support message keeps of the device text: letters, digits, "_", "." and spaces.
// Only ASCII is kept, so a device name cannot smuggle anything into the address.
bool KeptInMessage(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || c == ' ';
}

}  // namespace

std::string MyEscapeURL(std::string_view url) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Three characters per byte is the worst case, so the string never has to grow in the loop.
  out.reserve(url.size() * 3);
  // Unsigned matters: where char is signed, a byte above 127 would be negative and index kHex out
  // of range.
  for (unsigned char c : url) {
    if (Unreserved(c)) {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      out += "%20";
    } else {
      out.push_back('%');
      // The high four bits give the first digit and the low four the second: "/" is 0x2F, so 2 and
      // 15 make "%2F".
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::string ContactUsUrl() {
  Context& ctx = Context::Current();
  const std::string message = "id: " + GameData::WriterId() + " / " + ctx.Device().DeviceModel() +
                              "  " + ctx.Device().OperatingSystem();
  // Dropped characters leave their spaces behind: "id: 7 / M1  OS" becomes "id 7  M1  OS".
  std::string kept;
  for (unsigned char c : message)
    if (KeptInMessage(c)) kept.push_back(static_cast<char>(c));
  // Works on a copy and strips trailing slashes, so the path below does not begin with a double
  // slash.
  std::string host = ctx.Settings().supportPage;
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host + "/contactus?app=1&info=" + MyEscapeURL(kept);
}

void ContactUs() {
  Context& ctx = Context::Current();
  const std::string url = ContactUsUrl();
  ctx.Logger().Write("Support Url : " + url);
  ctx.Device().OpenUrl(url);
}

void RateUs() {
  Context& ctx = Context::Current();
  if (EventManager* live = EventManager::Instance()) {
    live->IncreaseTrigger(kRateClickedCounter);
  } else {
    // No screen carries the counter component right now: a short-lived one counts the same.
    EventManager counter;
    counter.IncreaseTrigger(kRateClickedCounter);
  }
  const int count = ctx.Prefs().GetInt(kRateClickedCounter, 0);
  ctx.Logger().Write(fmt::format("RateUs function triggered, count : {0}, isTest : {1}", count,
                                 GameData::TestEnvironment() ? "True" : "False"));
  ctx.Device().OpenUrl(GameData::GetAppUrl());
}

}  // namespace quillora::Special
