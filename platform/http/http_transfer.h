#pragma once
// What the HTTP client's transports share (platform/http/http_client.h): the libcurl transfers
// on the desktop and the fetch transfers in the web edition fill their results alike.

#include <string_view>

#include "platform/http/http_result.h"

namespace quillora {

// Decodes the body of a reply that asked for a picture into `image`, or says why it is not one.
void DecodeInto(HttpResult& result);

// A header line's name or value without the blanks and line ends around it.
std::string_view TrimmedHeaderText(std::string_view text);

}  // namespace quillora
