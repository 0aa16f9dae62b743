#pragma once
// The two outside pages the app opens in the system browser: the maker's support page (with
// the device identifier and the device description in its query, so support knows what the
// player runs) and the app's store page for a rating. The loading error screen opens the
// support page too. Part of the Special helpers.

#include <string>
#include <string_view>

namespace quillora::Special {

// Percent-encodes `url` for a URL query: UTF-8 bytes, every byte other than letters, digits
// and "-", "_", ".", "~" as %XX, and spaces as "%20".
std::string MyEscapeURL(std::string_view url);

// The support page address: the support page setting + "/contactus?app=1&info=" + the
// encoded text "id: <device id> / <model>  <system>", kept to letters, digits, "_", "." and
// spaces.
std::string ContactUsUrl();

// Opens the support page (and logs "Support Url : " with it).
void ContactUs();

// The counter of rating visits, under this name in the preference store and as its event.
inline constexpr const char* kRateClickedCounter = "RateClicked";

// Counts the visit (kRateClickedCounter), logs it and opens the app's store page.
void RateUs();

}  // namespace quillora::Special
