// The content server's fault rules from any text, as --fault, the admin endpoint and a rule
// file take them: a rule that parses is described as a text that parses to the same rule, and
// the path glob agrees with a plain reference matcher.
// Input: the rule text; after a NUL a pattern and a path for the glob, NUL-separated.

#include <string>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "tools/content-server/fault_rules.h"

namespace {
using namespace quillora::content_server;

bool SameRule(const Fault& a, const Fault& b) {
  return a.pattern == b.pattern && a.kind == b.kind && a.delayMs == b.delayMs &&
         a.status == b.status && a.bytes == b.bytes && a.remaining == b.remaining;
}

// Whole-path glob by dynamic programming: "*" any run (slashes too), "?" any one character.
bool ReferenceMatch(std::string_view pattern, std::string_view path) {
  std::vector<char> row(path.size() + 1, 0), next(path.size() + 1, 0);
  row[0] = 1;  // the empty pattern matches the empty path
  for (char p : pattern) {
    next.assign(path.size() + 1, 0);
    for (size_t s = 0; s <= path.size(); ++s) {
      if (p == '*')
        next[s] = row[s] || (s > 0 && next[s - 1]);
      else if (s > 0 && (p == '?' || p == path[s - 1]))
        next[s] = row[s - 1];
    }
    row.swap(next);
  }
  return row[path.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto pieces = quillora::fuzz::Pieces(quillora::fuzz::AsText(data, size), 3);

  std::string error;
  if (auto fault = ParseFault(pieces[0], &error)) {
    const std::string text = DescribeFault(*fault);
    auto again = ParseFault(text, &error);
    FUZZ_CHECK(again.has_value(), text + " : " + error);
    FUZZ_CHECK(SameRule(*fault, *again), text + " -> " + DescribeFault(*again));
    FUZZ_CHECK(DescribeFault(*again) == text, text);

    FaultTable table;
    table.Set(*fault);
    FUZZ_CHECK(table.Describe() == std::vector<std::string>{text}, text);
  } else {
    FUZZ_CHECK(!error.empty(), std::string(pieces[0]));
  }

  const std::string_view pattern = pieces[1].substr(0, 64), path = pieces[2].substr(0, 256);
  FUZZ_CHECK(PathMatches(pattern, path) == ReferenceMatch(pattern, path),
             std::string(pattern) + " vs " + std::string(path));
  return 0;
}
