/*
 * Serves preferences from an in-memory store and copies each change to browser storage. The
 * constructor loads the stored entries once, and from then on reads never touch the storage. Each
 * entry is one kind letter followed by the value as text, which tells the loader which setter to
 * call. If storage is unavailable or a write fails, the values in memory still work for this run.
 */
#include "platform/web/browser_preference_store.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/log.h"
#include "platform/web/browser_storage.h"

namespace quillora {
namespace {

std::string StorageKey(std::string_view key) {
  return std::string(BrowserPreferenceStore::kKeyPrefix) + std::string(key);
}

// Nine significant digits give back every float exactly.
std::string FloatText(float value) {
  char out[32];
  std::snprintf(out, sizeof out, "%.9g", static_cast<double>(value));
  return out;
}

}  // namespace

BrowserPreferenceStore::BrowserPreferenceStore(Log* log) : _log(log) {
  if (!web::StorageAvailable()) {
    if (_log)
      _log->Warn("the browser gives this page no storage: preferences last only for this run");
    return;
  }
  // Keep and Forget return at once while this is false, so without storage no change attempts a
  // write or logs a failure.
  _durable = true;
  for (const std::string& storageKey : web::StorageKeys(kKeyPrefix)) {
    std::optional<std::string> entry = web::StorageGet(storageKey);
    // An empty entry has no kind letter, and taking the text after it with substr(1) would throw.
    if (!entry || entry->empty()) continue;
    const std::string key = storageKey.substr(kKeyPrefix.size());
    const std::string text = entry->substr(1);
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol sets errno on a range error but does not clear it on success, so an old value would
    // reject a good number.
    errno = 0;
    switch ((*entry)[0]) {
      case 'i': {
        const long value = std::strtol(begin, &end, 10);
        // "i42" loads as 42; "i" alone has no digits and "i42x" has text left over, so both are
        // skipped.
        if (end != begin && *end == '\0' && errno == 0)
          _values.SetInt(key, static_cast<int>(value));
        break;
      }
      case 'f': {
        const float value = std::strtof(begin, &end);
        // errno is not consulted for floats, so a very small value that makes strtof report a
        // range error is still loaded.
        if (end != begin && *end == '\0') _values.SetFloat(key, value);
        break;
      }
      case 's':
        _values.SetString(key, text);
        break;
      default:
        break;  // not an entry this store wrote: left alone
    }
  }
}

void BrowserPreferenceStore::Failed(const char* what, std::string_view key,
                                    const std::string& why) {
  if (_log)
    _log->Write(std::string("Preference store: ") + what + " \"" + std::string(key) +
                "\" failed: " + why + "; the change lasts for this run only");
}

// Setting an int of 7 stores "i7". The key's previous entry is replaced whatever its kind, since
// the kind is in the value and not in the storage key.
void BrowserPreferenceStore::Keep(std::string_view key, char kind, std::string_view text) {
  if (!_durable) return;
  std::string entry(1, kind);
  entry.append(text);
  std::string why;
  if (!web::StoragePut(StorageKey(key), entry, &why)) Failed("writing", key, why);
}

void BrowserPreferenceStore::Forget(std::string_view key) {
  if (!_durable) return;
  std::string why;
  if (!web::StorageRemove(StorageKey(key), &why)) Failed("deleting", key, why);
}

int BrowserPreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  return _values.GetInt(key, defaultValue);
}
float BrowserPreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  return _values.GetFloat(key, defaultValue);
}
std::string BrowserPreferenceStore::GetString(std::string_view key,
                                              std::string_view defaultValue) const {
  return _values.GetString(key, defaultValue);
}
bool BrowserPreferenceStore::HasKey(std::string_view key) const {
  return _values.HasKey(key);
}

void BrowserPreferenceStore::SetInt(std::string_view key, int value) {
  // Memory changes first, so GetInt returns the new value even when the storage refuses it. The
  // other setters follow the same order.
  _values.SetInt(key, value);
  Keep(key, 'i', std::to_string(value));
}
void BrowserPreferenceStore::SetFloat(std::string_view key, float value) {
  _values.SetFloat(key, value);
  Keep(key, 'f', FloatText(value));
}
void BrowserPreferenceStore::SetString(std::string_view key, std::string_view value) {
  _values.SetString(key, value);
  Keep(key, 's', value);
}

void BrowserPreferenceStore::DeleteKey(std::string_view key) {
  _values.DeleteKey(key);
  Forget(key);
}

void BrowserPreferenceStore::DeleteAll() {
  _values.DeleteAll();
  // The keys come from the storage and not from the loaded values, so entries the constructor
  // skipped, or another tab added, are deleted too. The prefix is cut off because Forget puts it
  // back.
  for (const std::string& storageKey : web::StorageKeys(kKeyPrefix))
    Forget(std::string_view(storageKey).substr(kKeyPrefix.size()));
}

}  // namespace quillora
