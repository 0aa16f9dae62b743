#pragma once
// The web edition's durable storage: the page origin's localStorage, written synchronously.
//
// The promise, which every store of the web edition builds on: when Put or Remove returns true,
// the change is held by the browser's own process, not by the page. Closing the tab, reloading
// it, or the tab's process being killed or crashing right after the call does not lose it;
// the next page of the same origin reads it. (localStorage hands each change to the browser
// process before the call returns; that process writes it to disk within seconds. Only the
// whole browser or the device going down in those seconds can drop the last changes, as only
// a power cut can on the desktop.) IndexedDB-backed file systems keep only what a later
// asynchronous sync copied, so a tab killed between a write and that sync loses the write;
// nothing here waits for such a sync.
//
// Values are bytes: each byte is kept as one character of code 0-255, which the browser stores
// at one byte a character. The origin's storage holds a few megabytes in all (the browser's
// quota); a change that does not fit fails and says so, and the caller falls back as it does
// on a full disk. So does every change of a tab that gave the stores to another tab of the
// site (browser_storage_pre.js: one tab owns them at a time).
//
// The page can watch the promise: globalThis.quilloraStorage.acknowledged counts every change
// that returned true, lastKey names the latest, and with globalThis.quilloraStorage.verbose
// set each one is written to the console as "store: acknowledged N <key>".
// globalThis.quilloraStorage.flush() is what a page that goes hidden calls to save: no store
// holds a change back from the browser, so it has nothing to wait for and answers at once with
// {acknowledged: N, waiting: 0}.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillora::web {

// False when the page has no usable storage (storage disabled by the user, an opaque origin,
// or a host such as node without it): every Put then fails, and the stores keep their data in
// memory for this run.
bool StorageAvailable();

// Writes `bytes` under `key`; true once the browser holds the change. On failure, false with
// the browser's reason (a full quota, no storage) in `error`.
bool StoragePut(std::string_view key, std::string_view bytes, std::string* error = nullptr);
// The bytes under `key`, if any.
std::optional<std::string> StorageGet(std::string_view key);
// Removes `key`; true once the browser holds the change (also when it was not there).
bool StorageRemove(std::string_view key, std::string* error = nullptr);
// Every key that starts with `prefix`, in no particular order.
std::vector<std::string> StorageKeys(std::string_view prefix);

// Changes acknowledged since the page started (the counter the page sees).
uint64_t StorageAcknowledged();

}  // namespace quillora::web
