/*
 * Keeps a pool of nickname texts in the current Context and compares the roster with it.
 * SetupAutoNameList has to run first, otherwise every player counts as manually named.
 */
#include "storage/auto_name_count.h"

#include <algorithm>

#include "platform/context.h"
#include "storage/game_data.h"
#include "storage/text_lookup.h"

namespace quillora::Special {
namespace {

struct State {
  std::vector<std::string> pool;
};

std::vector<std::string>& Pool() {
  return Context::Current().State<State>().pool;
}

}  // namespace

void SetupAutoNameList() {
  auto& pool = Pool();
  // Without this a second startup in the same Context would double the pool.
  pool.clear();
  for (int i = 0; i < kAutoNameCount; ++i)
    pool.push_back(TextLookup::GetText("PlayerNickNames/nickname" + std::to_string(i)));
  Context::Current().Logger().Write("SetupAutoNameList, count : " + std::to_string(pool.size()));
}

const std::vector<std::string>& AutoNameList() {
  return Pool();
}

int CountPlayerAutoName() {
  const auto& pool = Pool();
  const auto& players = GameData::Players();
  // Only the text decides, so a typed name that equals a nickname counts as automatic.
  return static_cast<int>(std::count_if(players.begin(), players.end(), [&](const auto& p) {
    return std::find(pool.begin(), pool.end(), p.name) != pool.end();
  }));
}

int CountPlayerManualName() {
  return static_cast<int>(GameData::Players().size()) - CountPlayerAutoName();
}

}  // namespace quillora::Special
