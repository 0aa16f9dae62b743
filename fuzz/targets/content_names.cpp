// Names that come from the content server and become paths or URLs: a pack's icon name is only
// ever a file directly inside the icon folder, and percent-encoding any text gives one plain
// URL segment that decodes back to the text.

#include <cctype>
#include <filesystem>
#include <string>

#include "content/icon_cache.h"
#include "fuzz/support/fuzz_support.h"
#include "net/endpoints.h"
#include "platform/text/percent_encoding.h"

namespace {
using namespace quillora;
namespace fs = std::filesystem;

bool Unreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Reads upper-case hex only: "%2F" gives 2 * 16 + 15 = 47, a slash, while "%2f" would give 2 * 16
// + 42 = 74, a "J", so lower-case escapes fail the round trip in CheckEncoding.
std::string Decode(std::string_view encoded) {
  auto hex = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
  std::string out;
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      out += encoded[i];
      continue;
    }
    FUZZ_CHECK(i + 2 < encoded.size(), std::string(encoded));
    out += static_cast<char>(hex(encoded[i + 1]) * 16 + hex(encoded[i + 2]));
    i += 2;
  }
  return out;
}

// A path must come back exactly when the name counts as safe; a refused name ends the check there.
void CheckIcon(std::string_view image) {
  const auto path = IconCache::CachePath(image);
  FUZZ_CHECK(path.has_value() == IconCache::IsSafeFileName(image), std::string(image));
  if (!path) return;
  const fs::path folder = fs::path(Context::Current().Files().DataFolder()) / "Icon";
  const fs::path file(*path);
  FUZZ_CHECK(file.filename() == fs::path(std::string(image)), *path);
  FUZZ_CHECK(file.parent_path() == folder, *path);
  // Catches what the two checks above let through: for the name "..", the file name and parent
  // both match, but normalising climbs out of the folder.
  FUZZ_CHECK(file.lexically_normal() == file, *path);
}

void CheckEncoding(std::string_view text) {
  const std::string encoded = text::PercentEncode(text, text::Slash::Encode);
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] == '%') {
      FUZZ_CHECK(i + 2 < encoded.size() &&
                     std::isxdigit(static_cast<unsigned char>(encoded[i + 1])) &&
                     std::isxdigit(static_cast<unsigned char>(encoded[i + 2])),
                 encoded);
      // Skips the two digits just checked, so the loop's own step lands on the next character.
      i += 2;
    } else {
      FUZZ_CHECK(Unreserved(encoded[i]), encoded);
    }
  }
  FUZZ_CHECK(Decode(encoded) == text, encoded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Must come before CheckIcon, which reads the data folder from the current context.
  fuzz::SharedContext();
  const std::string_view text = fuzz::AsText(data, size);
  CheckIcon(text);
  CheckEncoding(text);
  return 0;
}
