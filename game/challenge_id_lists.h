#pragma once
// The seen and disliked challenge lists of the packs. Each list lives in the preference store
// under "Ids_KVL_Seen_" / "Ids_KVL_Disliked_" + the pack's content number, as the challenge ids
// in decimal joined by "/" in the order they were recorded ("17/3/52"). Next to the stored
// text we keep an index of the ids, read once per list and updated on every write, so asking
// whether a challenge was seen costs a hash probe instead of a scan of the stored text.
//
// All writes to these keys go through this class; the index is only as fresh as that rule.
// Reload() re-reads one list from the store when something else has touched it.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "game/id_set.h"

namespace quillora {

class PreferenceStore;

class ChallengeIdLists {
 public:
  enum class Kind { Seen, Disliked };

  explicit ChallengeIdLists(PreferenceStore& prefs) : _prefs(prefs) {}

  static std::string Key(Kind kind, int mainCategory);

  bool Contains(Kind kind, int mainCategory, int id);
  // The ids of one list, for callers that test many challenges of one pack in a row.
  const IdSet& Ids(Kind kind, int mainCategory);
  // Appends the id: a missing key is created holding the id alone, an existing one gets "/"
  // and the id appended.
  void Append(Kind kind, int mainCategory, int id);
  // Deletes the stored list.
  void Delete(Kind kind, int mainCategory);
  // Drops the index of one list; the next use reads the store again.
  void Reload(Kind kind, int mainCategory);

 private:
  struct List {
    bool stored = false;  // the key exists in the store
    std::string text;     // the stored text, exactly as written
    IdSet ids;
  };
  static uint64_t Slot(Kind kind, int mainCategory);
  List& Load(Kind kind, int mainCategory);

  PreferenceStore& _prefs;
  std::unordered_map<uint64_t, List> _lists;
};

}  // namespace quillora
