/*
 * Turns the arguments of the server program into a CommandLine and produces its help and version
 * texts. ParseCommandLine walks the arguments once from left to right, and the first bad one ends
 * the walk with a message in `error`, so a caller has to look at `error` before it uses the
 * options. Nothing is opened or bound here: numbers are range-checked and fault rules are
 * test-parsed, while a missing folder or a busy port shows up only when ContentServer starts.
 */
#include "tools/content-server/command_line.h"

#include <charconv>
#include <string_view>

#include "tools/content-server/fault_rules.h"

namespace quillora::content_server {
namespace {

// Accepts `text` only when the whole of it is a plain number within [low, high]. On failure `out`
// is left untouched, so an option keeps its default.
template <typename T>
bool ParseNumber(std::string_view text, T low, T high, T& out) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end has to be compared too:
  // "80x" parses as 80 but stops one short and is refused. A leading space or "+" and a value too
  // big for T are refused here as well.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
  if (value < low || value > high) return false;
  out = value;
  return true;
}

}  // namespace

// The text is two raw strings with this user's default database path between them, so the output
// depends on the environment. The second string starts with the ")" that closes "(default ". A ")"
// directly followed by a double quote ends a raw string, so that pair cannot be used inside the
// text. The other defaults are typed in by hand and have to be kept in step with ServerOptions.
std::string UsageText() {
  return R"(usage: quillora-content-server --root DIR [options]

Serves a Quillora content tree over HTTP, takes card reviews and analytics batches, and can
be told to misbehave on chosen paths.

options:
  --root DIR          content tree to serve (required)
  --host ADDR         address to listen on (default 127.0.0.1)
  --port N            port to listen on (default 8470; 0 picks a free one)
  --db FILE|URL       where review counts and analytics are kept: a SQLite file
                      (default )" +
         DefaultDatabasePath() + R"(), or a PostgreSQL
                      URL, postgresql://[USER[:PASSWORD]@]HOST[:PORT]/DATABASE, which
                      several servers may share
  --app-name NAME     app name that card reviews must carry (default Quillora)
  --method-override-header NAME
                      header that turns a review GET into a POST
                      (default X-HTTP-Method-Override)
  --max-body BYTES    largest request body accepted; larger ones get 413 (default 1048576)
  --merge-reviews     add stored review counts to liked/disliked of served challenges
  --fault RULE        misbehave on matching paths; may be given more than once
  --quiet             no request log on stderr
  --help              show this text
  --version           show the version

routes (paths relative to the server):
  GET  v2/categories/kv/{language}/16/{android|ios}/{build}   catalogue file
  GET  v2/challenges/kv/{language code}/{main_category}       a pack's challenges
  GET  PartyGame/KavorloCircle/{image}                        pack icon
  GET  config/{environment}.json                              remote configuration
  GET  api/party/review/{id}/{app}/{great|bad}                card review; needs the
       method-override header with "POST" and "Accept: application/json"
  POST analytics/batch    {"events":[{"id":"...","name":"...",...}]}, de-duplicated by id
  GET  analytics/events   stored events (optional ?name=EVENT); loopback clients only
  GET|POST|DELETE admin/faults   list, add (one RULE per line) or clear fault rules
                                 (DELETE ?pattern=P removes one)
  GET|DELETE admin/requests      list or forget the requests received so far
  (admin paths answer loopback clients only and are never faulted)

fault RULE: PATTERN=ACTION[,ACTION...]
  PATTERN is a path without the leading "/"; * matches anything (also "/"), ? one character
  status:CODE   reply CODE (200-599) with an error body
  delay:MS      wait MS milliseconds first
  truncate:N    full Content-Length, only N body bytes, then close
  garbage[:N]   200 with N (default 64) bytes that are neither JSON nor an image
  drop          close the connection without a reply
  count:N       only the next N matching requests
  example: --fault 'v2/categories/*=status:503' --fault 'config/*=delay:3000,count:1'

exit status:
  0  stopped by SIGINT or SIGTERM, or --help/--version
  1  the server could not start: no content folder at the root, a database that cannot be
     opened, or an address that is taken
  2  a bad command line
)";
}

std::string VersionText() {
  return std::string("quillora-content-server ") + QUILLORA_SERVER_VERSION;
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine out;
  bool haveRoot = false;
  // Returns a copy of everything read so far plus the message: "--help --bogus" comes back with
  // both `help` and `error` set.
  auto refuse = [&](std::string message) {
    out.error = std::move(message);
    return out;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    // Takes the next argument as the flag's value, whatever it looks like. It advances the loop's
    // own `i`, so the value is not read again as a flag.
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    std::string text;
    if (flag == "--help" || flag == "-h") {
      out.help = true;
    } else if (flag == "--version") {
      out.version = true;
    } else if (flag == "--quiet") {
      // Kept beside the options rather than in them, so the caller has to act on it.
      out.quiet = true;
    } else if (flag == "--merge-reviews") {
      out.options.mergeReviewCounts = true;
    } else if (flag == "--root") {
      if (!value(out.options.root)) return refuse("--root needs a folder");
      haveRoot = true;
    } else if (flag == "--host") {
      if (!value(out.options.host) || out.options.host.empty())
        return refuse("--host needs an address");
    } else if (flag == "--port") {
      // 0 is allowed and lets the system choose a free port; "65536" is refused by the range.
      if (!value(text) || !ParseNumber(text, 0, 65535, out.options.port)) {
        return refuse("--port needs a number from 0 to 65535");
      }
    } else if (flag == "--db") {
      if (!value(out.options.dbPath) || out.options.dbPath.empty())
        return refuse("--db needs a file or a postgresql:// URL");
    } else if (flag == "--app-name") {
      if (!value(out.options.appName) || out.options.appName.empty())
        return refuse("--app-name needs a name");
    } else if (flag == "--method-override-header") {
      if (!value(out.options.methodOverrideHeader) || out.options.methodOverrideHeader.empty()) {
        return refuse("--method-override-header needs a header name");
      }
    } else if (flag == "--max-body") {
      // T is spelled out because the bounds have different types and deduction would fail. The
      // upper bound is 2^32, shifted as size_t since an int shifted by 32 would be undefined.
      if (!value(text) ||
          !ParseNumber<std::size_t>(text, 1, std::size_t{1} << 32, out.options.maxBody)) {
        return refuse("--max-body needs a number of bytes from 1 to 4294967296");
      }
    } else if (flag == "--fault") {
      std::string why;
      if (!value(text)) return refuse("--fault needs a rule");
      // Parsed only to report a bad rule early. The text itself is stored, and
      // ContentServer::Start parses it again.
      if (!ParseFault(text, &why)) return refuse("--fault '" + text + "': " + why);
      out.options.faults.push_back(text);
    } else {
      return refuse("unknown argument '" + std::string(flag) + "'");
    }
  }
  // Checked after the loop, so --help and --version work without a root wherever they stand.
  if (!out.help && !out.version && !haveRoot) return refuse("--root is required");
  return out;
}

}  // namespace quillora::content_server
