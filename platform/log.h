#pragma once
// The app's debug log: one line per entry, optionally with a bracketed component prefix
// ("[Loader] ..."). Every line is kept in memory so tests can read what was logged, and is
// echoed to stderr when echo is on. The in-app console's shown/hidden flag lives here too.
// Memory holds the most recent lines only (kMaxLines), so a long session cannot grow it
// without end.

#include <string>
#include <string_view>
#include <vector>

namespace quillora {

class Log {
 public:
  static constexpr size_t kMaxLines = 20000;

  // Writes one entry as it stands.
  void Write(std::string_view line);
  // Writes "[prefix] line".
  void Write(std::string_view prefix, std::string_view line);
  // A warning or an error the user must see: logged like any line, and always written to stderr
  // as "quillora: line" (with --echo-log it is echoed once, not twice).
  void Warn(std::string_view line);

  const std::vector<std::string>& Lines() const { return _lines; }
  // True when some entry equals `line` exactly.
  bool Has(std::string_view line) const;
  // True when some entry contains `fragment`.
  bool Contains(std::string_view fragment) const;
  void Clear() { _lines.clear(); }

  void SetEcho(bool echo) { _echo = echo; }
  bool ConsoleShown() const { return _consoleShown; }
  void SetConsoleShown(bool shown) { _consoleShown = shown; }

 private:
  std::vector<std::string> _lines;
  bool _echo = false;
  bool _consoleShown = false;
};

}  // namespace quillora
