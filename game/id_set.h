#pragma once
// A set of challenge ids in one flat table (open addressing, linear probing). A pack's seen
// list can hold ten thousand ids and is read in full on the first draw of a game screen, so
// inserting and probing must cost a few nanoseconds, not a heap node per id.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillora {

class IdSet {
 public:
  bool Contains(int id) const;
  // True when the id was not in the set yet.
  bool Insert(int id);
  void Reserve(size_t count);
  void Clear();
  size_t Size() const { return _size; }

 private:
  size_t Slot(int id) const;
  void Grow(size_t capacity);

  // Slots hold id + 1 as unsigned, so 0 marks an empty slot; the one id whose stored form
  // would be 0 (-1 + 1) is kept aside.
  std::vector<uint32_t> _slots;
  size_t _size = 0;
  bool _hasMinusOne = false;
};

}  // namespace quillora
