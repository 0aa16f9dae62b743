#pragma once
// The preference store of the web edition: each key is one entry of the page origin's storage
// (platform/web/browser_storage.h), written synchronously by the call that sets or deletes it.
// So the desktop's promise holds in the browser: a write that has returned survives the tab
// being closed, reloaded or killed right after it. Reads come from memory, filled once from
// the storage when the store opens.
//
// A write the browser refuses (its quota for the page is full, storage is switched off) keeps
// the value in memory for this run and logs why; nothing else changes.

#include <string>
#include <string_view>

#include "platform/preference_store.h"

namespace quillora {

class Log;

class BrowserPreferenceStore final : public PreferenceStore {
 public:
  // Every key of the store is kept under this prefix, so the page's other entries (the file
  // store's, the analytics queue's) never mix with preferences.
  static constexpr std::string_view kKeyPrefix = "quillora/pref/";

  explicit BrowserPreferenceStore(Log* log = nullptr);

  int GetInt(std::string_view key, int defaultValue = 0) const override;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
  void SetInt(std::string_view key, int value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  // Every write is in the browser's hands already; nothing waits here.
  void Save() override {}

 private:
  // Stores one entry: its kind's letter ('i', 'f', 's') and then the value's text.
  void Keep(std::string_view key, char kind, std::string_view text);
  void Forget(std::string_view key);
  void Failed(const char* what, std::string_view key, const std::string& why);

  Log* _log;
  // False when the page has no storage: the store then lives in memory for this run.
  bool _durable = false;
  MemoryPreferenceStore _values;
};

}  // namespace quillora
