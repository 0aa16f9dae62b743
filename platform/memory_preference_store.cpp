/*
 * Keeps preferences in a hash map from key to variant, so a value and its kind are stored
 * together. The getters go through Find and fall back to the caller's default, while the setters
 * assign over whatever the key held.
 */
#include "platform/preference_store.h"

namespace quillora {

// The pointer leads into the map, so it must not be kept past the erasing of its key or a clear.
const MemoryPreferenceStore::Value* MemoryPreferenceStore::Find(std::string_view key) const {
  auto it = _values.find(std::string(key));
  return it == _values.end() ? nullptr : &it->second;
}

int MemoryPreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  const Value* v = Find(key);
  return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : defaultValue;
}

// Kinds are not converted: after SetInt("x", 3), GetFloat("x", 1.5f) gives 1.5, not 3.
float MemoryPreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  const Value* v = Find(key);
  return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : defaultValue;
}

std::string MemoryPreferenceStore::GetString(std::string_view key,
                                             std::string_view defaultValue) const {
  const Value* v = Find(key);
  return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v)
                                                      : std::string(defaultValue);
}

void MemoryPreferenceStore::SetInt(std::string_view key, int value) {
  _values[std::string(key)] = value;
}
void MemoryPreferenceStore::SetFloat(std::string_view key, float value) {
  _values[std::string(key)] = value;
}
void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
  _values[std::string(key)] = std::string(value);
}
bool MemoryPreferenceStore::HasKey(std::string_view key) const {
  return Find(key) != nullptr;
}
void MemoryPreferenceStore::DeleteKey(std::string_view key) {
  _values.erase(std::string(key));
}

}  // namespace quillora
