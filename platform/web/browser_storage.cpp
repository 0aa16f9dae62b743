#include "platform/web/browser_storage.h"

#include <emscripten/emscripten.h>

namespace quillora::web {
namespace {

// The state the page sees (globalThis.quilloraStorage) is shared by every module of the page;
// the conversions between wasm memory and text are made in each call, since they read this
// module's own memory.

// The bodies of EM_JS are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(int, quillora_storage_open, (), {
  var s = globalThis.quilloraStorage;
  if (!s) s = globalThis.quilloraStorage = {};
  if (s.acknowledged === undefined) s.acknowledged = 0;
  if (s.lastKey === undefined) s.lastKey = "";
  if (s.area === undefined) {
    var area = null;
    try {
      area = globalThis.localStorage || null;
      if (area) {
        area.setItem("quillora/probe", "1");
        area.removeItem("quillora/probe");
      }
    } catch (e) {
      area = null;
    }
    s.area = area;
  }
  if (!s.flush)
    s.flush = function() {
      return {acknowledged: s.acknowledged, waiting: 0, done: Promise.resolve(true)};
    };
  return s.area ? 1 : 0;
});

// Writes (or, with a null value, removes) one key. 1: held by the browser; 0: refused, with the
// reason kept for quillora_storage_error_copy. Each acknowledged change goes to the IndexedDB
// copy too, when the page has one (browser_storage_pre.js).
EM_JS(int, quillora_storage_change, (const char* key, int keyLength, const char* value,
                                     int valueLength, int remove), {
  var s = globalThis.quilloraStorage;
  function text(p, n) {
    var out = "";
    for (var i = 0; i < n; i += 8192)
      out += String.fromCharCode.apply(null, HEAPU8.subarray(p + i, p + Math.min(n, i + 8192)));
    return out;
  }
  var k = text(key, keyLength);
  var v = remove ? null : text(value, valueLength);
  try {
    if (!s.area) throw new Error("the page has no storage");
    if (s.closed) throw new Error("the game's storage is with another tab now");
    if (remove)
      s.area.removeItem(k);
    else
      s.area.setItem(k, v);
  } catch (e) {
    s.lastError = (e && e.name === "QuotaExceededError")
                      ? "the browser's storage for this page is full"
                      : String((e && e.message) || e);
    return 0;
  }
  s.acknowledged++;
  s.lastKey = k;
  if (s.journal) s.journal(k, v);
  if (s.verbose) console.log("store: acknowledged " + s.acknowledged + " " + k);
  return 1;
});

// Keeps texts for the copy calls below: the value of one key, or the keys with a prefix.
// Returns how many were kept, -1 for a missing key.
EM_JS(int, quillora_storage_fetch, (const char* key, int keyLength, int listKeys), {
  var s = globalThis.quilloraStorage;
  var k = "";
  for (var i = 0; i < keyLength; i += 8192)
    k += String.fromCharCode.apply(null,
                                   HEAPU8.subarray(key + i, key + Math.min(keyLength, i + 8192)));
  Module.quilloraKept = [];
  if (!s.area) return listKeys ? 0 : -1;
  if (!listKeys) {
    var value = s.area.getItem(k);
    if (value === null) return -1;
    Module.quilloraKept.push(value);
    return 1;
  }
  for (var j = 0; j < s.area.length; j++) {
    var name = s.area.key(j);
    if (name !== null && name.startsWith(k)) Module.quilloraKept.push(name);
  }
  return Module.quilloraKept.length;
});

EM_JS(int, quillora_storage_kept_length, (int index), {
  return Module.quilloraKept[index].length;
});

EM_JS(void, quillora_storage_kept_copy, (int index, char* out), {
  var t = Module.quilloraKept[index];
  for (var i = 0; i < t.length; i++) HEAPU8[out + i] = t.charCodeAt(i) & 255;
});

EM_JS(int, quillora_storage_error_length, (), {
  return lengthBytesUTF8(globalThis.quilloraStorage.lastError || "");
});

EM_JS(void, quillora_storage_error_copy, (char* out, int size), {
  stringToUTF8(globalThis.quilloraStorage.lastError || "", out, size);
});

EM_JS(double, quillora_storage_acknowledged, (), {
  return globalThis.quilloraStorage.acknowledged;
});
// clang-format on

bool Open() {
  static const bool available = quillora_storage_open() != 0;
  return available;
}

std::string Kept(int index) {
  std::string out(static_cast<size_t>(quillora_storage_kept_length(index)), '\0');
  if (!out.empty()) quillora_storage_kept_copy(index, out.data());
  return out;
}

bool Change(std::string_view key, const std::string_view* value, std::string* error) {
  Open();
  if (quillora_storage_change(key.data(), static_cast<int>(key.size()),
                              value ? value->data() : nullptr,
                              value ? static_cast<int>(value->size()) : 0, value ? 0 : 1))
    return true;
  if (error) {
    std::string why(static_cast<size_t>(quillora_storage_error_length()) + 1, '\0');
    quillora_storage_error_copy(why.data(), static_cast<int>(why.size()));
    why.pop_back();
    *error = std::move(why);
  }
  return false;
}

}  // namespace

bool StorageAvailable() {
  return Open();
}

bool StoragePut(std::string_view key, std::string_view bytes, std::string* error) {
  return Change(key, &bytes, error);
}

bool StorageRemove(std::string_view key, std::string* error) {
  return Change(key, nullptr, error);
}

std::optional<std::string> StorageGet(std::string_view key) {
  Open();
  if (quillora_storage_fetch(key.data(), static_cast<int>(key.size()), 0) < 0) return std::nullopt;
  return Kept(0);
}

std::vector<std::string> StorageKeys(std::string_view prefix) {
  Open();
  const int count = quillora_storage_fetch(prefix.data(), static_cast<int>(prefix.size()), 1);
  std::vector<std::string> keys;
  keys.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) keys.push_back(Kept(i));
  return keys;
}

uint64_t StorageAcknowledged() {
  Open();
  return static_cast<uint64_t>(quillora_storage_acknowledged());
}

}  // namespace quillora::web
