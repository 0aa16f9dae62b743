/*
 * Resolves a relative address in JavaScript and fetches the text in two calls: the length call
 * computes it and leaves it in Module.quilloraPageUrl, where the copy call reads it, so the length
 * call must come first.
 */
#include "platform/web/page.h"

#include <emscripten/emscripten.h>

namespace quillora::web {
namespace {

// The bodies of EM_JS are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(int, quillora_page_url_length, (const char* relative), {
  Module.quilloraPageUrl = "";
  try {
    var here = globalThis.location && globalThis.location.href;
    if (here && /^https?:/.test(here)) {
      var base = (globalThis.document && globalThis.document.baseURI) || here;
      Module.quilloraPageUrl = new URL(UTF8ToString(relative), base).href;
    }
  } catch (e) {
    Module.quilloraPageUrl = "";
  }
  return lengthBytesUTF8(Module.quilloraPageUrl);
});

EM_JS(void, quillora_page_url_copy, (char* out, int size),
      { stringToUTF8(Module.quilloraPageUrl, out, size); });
// clang-format on

}  // namespace

std::string PageUrl(std::string_view relative) {
  const std::string given(relative);
  // The extra byte holds the zero that stringToUTF8 writes at the end; an empty address gives size
  // 1, which pop_back turns into an empty string.
  std::string url(static_cast<size_t>(quillora_page_url_length(given.c_str())) + 1, '\0');
  quillora_page_url_copy(url.data(), static_cast<int>(url.size()));
  url.pop_back();
  return url;
}

}  // namespace quillora::web
