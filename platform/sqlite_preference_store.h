#pragma once
// The preference store the app ships with: one SQLite file in the data folder, WAL journal,
// synchronous=NORMAL, every write its own committed transaction. A crash of the app keeps
// every write that had returned; only a power cut can drop the last commits.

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

  // Opens (or creates) the store at `path`. A file that cannot be opened as a database is
  // moved aside (logged) and a new store is created, so the app always starts.
  SqlitePreferenceStore(const std::string& path, Log* log = nullptr);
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
