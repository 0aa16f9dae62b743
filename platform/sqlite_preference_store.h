#pragma once
// The preference store the app ships with: one SQLite file in the data folder, WAL journal,
// synchronous=NORMAL, every write its own committed transaction. A crash of the app keeps
// every write that had returned; only a power cut can drop the last commits. The journal is
// folded back into the file on a thread of its own, so no write waits for that.

#include <memory>
#include <string>

#include "platform/preference_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quillora {

class Log;

class SqlitePreferenceStore final : public PreferenceStore {
 public:
  // The file name the app uses inside its data folder.
  static constexpr const char* kFileName = "preferences.sqlite";
  // The copy taken at each start that opens cleanly, beside the file: "<file>.backup".
  static constexpr const char* kBackupSuffix = ".backup";
  // How long a statement waits for another program (a second instance, a backup tool) holding
  // the file locked before the store gives up on it.
  static constexpr int kDefaultBusyTimeoutMs = 2000;
  // The size the write-ahead log is held to, even under a writer that never pauses: past it, the
  // log is folded back into the file and made to start over.
  static constexpr long long kLogBoundBytes = 16LL << 20;

  // Opens (or creates) the store at `path`, and copies a store that opened whole to its backup.
  // A damaged file is moved aside (logged) and a new store is made from every row that can
  // still be read from it, over the rows of the last backup, so the app always starts and keeps
  // what it can. A file another program holds locked for longer than `busyTimeoutMs` is left
  // as it is, and this run keeps its preferences in memory.
  SqlitePreferenceStore(const std::string& path, Log* log = nullptr,
                        int busyTimeoutMs = kDefaultBusyTimeoutMs);
  ~SqlitePreferenceStore() override;

  int GetInt(std::string_view key, int defaultValue = 0) const override;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
  void SetInt(std::string_view key, int value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  void Save() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace quillora
