#pragma once
// The preference store: integer, float and text values by key, each read with a default, an
// existence test and deletion. A key holds one value of one kind; writing a key replaces
// whatever it held. Reading a key as another kind than it holds gives the default.
// Every write is committed before the call returns (the SQLite store), so a crash never loses
// a value whose write had returned.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace quillora {

class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;

  virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
  virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") const = 0;

  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;

  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  // Writes are already durable; Save exists for callers that mark a point of consistency.
  virtual void Save() = 0;
};

// Keeps values in memory only: for tests that need no file.
class MemoryPreferenceStore final : public PreferenceStore {
 public:
  int GetInt(std::string_view key, int defaultValue = 0) const override;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
  void SetInt(std::string_view key, int value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override { _values.clear(); }
  void Save() override {}

 private:
  using Value = std::variant<int, float, std::string>;
  const Value* Find(std::string_view key) const;
  std::unordered_map<std::string, Value> _values;
};

}  // namespace quillora
