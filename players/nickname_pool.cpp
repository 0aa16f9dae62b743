/*
 * Keeps a shuffled list of nickname keys and makes players from the free ones. CreateNameList must
 * run first, as an empty list yields no player. No key is marked as used here: the roster passed
 * in decides, so a caller has to add the new player to it before asking again, or the same key may
 * return.
 */
#include "players/nickname_pool.h"

#include <algorithm>

#include "platform/context.h"
#include "platform/text/utf8_text.h"
#include "storage/text_lookup.h"

namespace quillora {
namespace {

bool KeyInUse(const std::vector<Models::Player>& roster, const std::string& key) {
  return std::any_of(roster.begin(), roster.end(),
                     [&](const Models::Player& p) { return p.nameKey && *p.nameKey == key; });
}

}  // namespace

void NicknamePool::CreateNameList() {
  Context& ctx = Context::Current();
  std::optional<std::string> text = ctx.Resources().Text(kKeyListResource);
  if (!text) ctx.Logger().Write(std::string("Nickname key list not found: ") + kKeyListResource);
  // A missing resource ends as an empty pool: Split gives one empty piece, which the clean-up
  // removes.
  CreateNameList(text.value_or(std::string()));
}

void NicknamePool::CreateNameList(std::string_view keyList) {
  _keys.clear();
  for (std::string_view piece : text::Split(keyList, "\n")) _keys.emplace_back(piece);
  Random& rng = Context::Current().Rng();
  const int count = static_cast<int>(_keys.size());
  for (int i = 0; i < count; ++i) {
    const int j = rng.Range(0, count);
    std::swap(_keys[static_cast<size_t>(i)], _keys[static_cast<size_t>(j)]);
    // Trimming takes off the "\r" that a CR LF file leaves after the split. Each index comes up as
    // i, and both swapped slots are trimmed, so no key stays untrimmed.
    _keys[static_cast<size_t>(i)] = std::string(text::Trim(_keys[static_cast<size_t>(i)]));
    _keys[static_cast<size_t>(j)] = std::string(text::Trim(_keys[static_cast<size_t>(j)]));
  }
  // Blank lines (a final line feed, a gap in the file) name no nickname; handing one out
  // would read as "no names left" while names remain.
  std::erase_if(_keys, [](const std::string& key) { return key.empty(); });
}

std::string NicknamePool::GetRandomNameKey(const std::vector<Models::Player>& roster) {
  if (_keys.empty() || roster.size() >= _keys.size()) return {};
  // Duplicate keys in the list can leave none free even with fewer players than keys.
  if (std::all_of(_keys.begin(), _keys.end(),
                  [&](const std::string& key) { return KeyInUse(roster, key); }))
    return {};
  Random& rng = Context::Current().Rng();
  const int count = static_cast<int>(_keys.size());
  // Draws until a free key comes up; the check above proved there is one, so the loop can end.
  while (true) {
    const std::string& key = _keys[static_cast<size_t>(rng.Range(0, count))];
    if (!KeyInUse(roster, key)) return key;
  }
}

std::optional<Models::Player> NicknamePool::MakeAutoPlayer(
    const std::vector<Models::Player>& roster) {
  const std::string key = GetRandomNameKey(roster);
  if (key.empty()) {
    Context::Current().Logger().Write("No more random names available.");
    return std::nullopt;
  }
  Models::Player player(TextLookup::GetText(kTermPrefix + key));
  player.isRandomName = true;
  // KeyInUse compares this key and not the name, which depends on the current language.
  player.nameKey = key;
  return player;
}

}  // namespace quillora
