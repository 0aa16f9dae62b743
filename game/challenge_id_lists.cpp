/*
 * Keeps the seen and disliked ids of each pack in memory beside the text in the preference store.
 * Load fills an entry on first use, and lookups and appends go through it. Delete leaves an empty
 * entry in the index and Reload leaves none, so after Reload the next use reads the store.
 */
#include "game/challenge_id_lists.h"

#include <charconv>

#include "platform/preference_store.h"

namespace quillora {
namespace {

// Reads the ids of a stored list; pieces that are not integers (an empty text, a stray "/")
// are skipped rather than failing the whole list.
void ParseIds(const std::string& text, IdSet& ids) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* slash = p;
    while (slash < end && *slash != '/') ++slash;
    int id = 0;
    auto [ptr, ec] = std::from_chars(p, slash, id);
    // A piece counts only if the number runs right up to the slash: "17" is taken, "17x" stops
    // early, and an id too large for int sets ec.
    if (ec == std::errc() && ptr == slash) ids.Insert(id);
    p = slash + 1;
  }
}

}  // namespace

std::string ChallengeIdLists::Key(Kind kind, int mainCategory) {
  return (kind == Kind::Seen ? "Ids_KVL_Seen_" : "Ids_KVL_Disliked_") +
         std::to_string(mainCategory);
}

uint64_t ChallengeIdLists::Slot(Kind kind, int mainCategory) {
  // The cast to uint32_t keeps a negative category from spreading its sign into bit 32, which
  // holds the kind. Disliked with category 3 gives 0x100000003.
  return (static_cast<uint64_t>(kind == Kind::Seen ? 0 : 1) << 32) |
         static_cast<uint32_t>(mainCategory);
}

ChallengeIdLists::List& ChallengeIdLists::Load(Kind kind, int mainCategory) {
  auto it = _lists.find(Slot(kind, mainCategory));
  if (it != _lists.end()) return it->second;
  const std::string key = Key(kind, mainCategory);
  List list;
  list.stored = _prefs.HasKey(key);
  if (list.stored) {
    list.text = _prefs.GetString(key);
    // Ids of four or five digits and their "/" take about five characters each.
    list.ids.Reserve(list.text.size() / 5 + 1);
    ParseIds(list.text, list.ids);
  }
  return _lists.emplace(Slot(kind, mainCategory), std::move(list)).first->second;
}

bool ChallengeIdLists::Contains(Kind kind, int mainCategory, int id) {
  return Load(kind, mainCategory).ids.Contains(id);
}

const IdSet& ChallengeIdLists::Ids(Kind kind, int mainCategory) {
  return Load(kind, mainCategory).ids;
}

void ChallengeIdLists::Append(Kind kind, int mainCategory, int id) {
  List& list = Load(kind, mainCategory);
  // A stored but empty text still gets the slash, giving "/17", whose empty first piece ParseIds
  // skips.
  if (list.stored) list.text.push_back('/');
  list.text.append(std::to_string(id));
  list.stored = true;
  list.ids.Insert(id);
  _prefs.SetString(Key(kind, mainCategory), list.text);
}

void ChallengeIdLists::Delete(Kind kind, int mainCategory) {
  _prefs.DeleteKey(Key(kind, mainCategory));
  _lists[Slot(kind, mainCategory)] = List{};
}

void ChallengeIdLists::Reload(Kind kind, int mainCategory) {
  _lists.erase(Slot(kind, mainCategory));
}

}  // namespace quillora
