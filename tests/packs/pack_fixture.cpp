/*
 * Builds packs from a fixed table, which the caller must assign to GameData::Levels() itself
 * before the numbers can be read back from there.
 */
#include "tests/packs/pack_fixture.h"

#include "storage/game_data.h"

namespace quillora::testing {

std::vector<Models::Category> SixPacks() {
  const struct {
    int number;
    const char* name;
    const char* group;
  } rows[] = {{50, "Classic", "Party"},   {61, "Brain Freeze", "Party"},
              {72, "Showtime", "Party"},  {83, "Truth Serum", "Daring"},
              {94, "Hot Seat", "Daring"}, {1020, "Duo", "Daring"}};
  std::vector<Models::Category> packs;
  // Row position decides id, order, free flag and icon name, so moving a row changes them all: the
  // third row gets id 3, is not free and uses icon3.png.
  int id = 1;
  for (const auto& row : rows) {
    Models::Category pack;
    pack.id = id;
    pack.order = id;
    pack.main_category = row.number;
    pack.name = row.name;
    pack.group = row.group;
    pack.free = id <= 2;
    pack.image = "icon" + std::to_string(id) + ".png";
    packs.push_back(pack);
    ++id;
  }
  return packs;
}

std::vector<int> LevelNumbers() {
  std::vector<int> numbers;
  for (const auto& pack : GameData::Levels()) numbers.push_back(pack.main_category);
  return numbers;
}

}  // namespace quillora::testing
