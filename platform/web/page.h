#pragma once
// What the web edition knows of the page it runs in.

#include <string>
#include <string_view>

namespace quillora::web {

// `relative` resolved against the page's own address ("content-root" on a page at
// https://host/game/ gives "https://host/game/content-root"); empty when the module does not
// run in a page served over HTTP (node, a page opened from a file).
std::string PageUrl(std::string_view relative);

}  // namespace quillora::web
