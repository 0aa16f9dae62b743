/*
 * Answers whether an id is in the set by walking a power-of-two table from the id's hashed slot.
 * Insert and Reserve enlarge the table through Grow before it can fill, so each walk meets a match
 * or an empty slot.
 */
#include "game/id_set.h"

namespace quillora {
namespace {

uint32_t Stored(int id) {
  return static_cast<uint32_t>(id) + 1u;
}

}  // namespace

size_t IdSet::Slot(int id) const {
  // Fibonacci hashing spreads consecutive ids over the table.
  const uint64_t h = static_cast<uint64_t>(static_cast<uint32_t>(id)) * 0x9E3779B97F4A7C15ull;
  // The mask needs a non-empty table whose size is a power of two; with 16 slots it is 15.
  return static_cast<size_t>(h >> 32) & (_slots.size() - 1);
}

bool IdSet::Contains(int id) const {
  if (id == -1) return _hasMinusOne;
  if (_slots.empty()) return false;
  const uint32_t key = Stored(id);
  for (size_t i = Slot(id);; i = (i + 1) & (_slots.size() - 1)) {
    if (_slots[i] == key) return true;
    if (_slots[i] == 0) return false;
  }
}

bool IdSet::Insert(int id) {
  if (id == -1) {
    const bool added = !_hasMinusOne;
    _hasMinusOne = true;
    _size += added ? 1 : 0;
    return added;
  }
  // Keep the table at most half full so probes stay short.
  if ((_size + 1) * 2 > _slots.size()) Grow(_slots.empty() ? 16 : _slots.size() * 2);
  const uint32_t key = Stored(id);
  for (size_t i = Slot(id);; i = (i + 1) & (_slots.size() - 1)) {
    if (_slots[i] == key) return false;
    if (_slots[i] == 0) {
      _slots[i] = key;
      ++_size;
      return true;
    }
  }
}

void IdSet::Reserve(size_t count) {
  size_t capacity = 16;
  while (capacity < count * 2) capacity *= 2;
  if (capacity > _slots.size()) Grow(capacity);
}

void IdSet::Clear() {
  // Drops the slots altogether, so the next ordinary Insert starts again from 16.
  _slots.clear();
  _size = 0;
  _hasMinusOne = false;
}

void IdSet::Grow(size_t capacity) {
  std::vector<uint32_t> old = std::move(_slots);
  // Slot reads the new size from here on, so the table must be replaced before any key is hashed
  // again.
  _slots.assign(capacity, 0);
  for (uint32_t key : old) {
    if (key == 0) continue;
    for (size_t i = Slot(static_cast<int>(key - 1u));; i = (i + 1) & (capacity - 1)) {
      if (_slots[i] == 0) {
        _slots[i] = key;
        break;
      }
    }
  }
}

}  // namespace quillora
