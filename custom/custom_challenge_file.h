#pragma once
// "CustomChallenges.json": the group's own challenges, a bare JSON array of {content, id, onn}
// written compactly in list order. Writes replace the file atomically, so a crash leaves the
// old list or the new one. A file that does not read gives an empty list and stays untouched
// until the group saves again; that save first keeps the unreadable text beside it, in
// "CustomChallenges.damaged.json", so nothing the group wrote is thrown away unseen.

#include <string>
#include <vector>

#include "models/custom_challenge.h"

namespace quillora::CustomChallengeFile {

// Where the unreadable text of a damaged file is kept when the group saves over it.
inline constexpr const char* kDamagedFileName = "CustomChallenges.damaged.json";

// The file's full path: the data folder, "/" and the name.
std::string Path();

struct ReadOutcome {
  std::vector<Models::CustomChallenge> list;
  bool exists = false;
  // The file exists and did not read (the parse error is logged).
  bool damaged = false;
};

// Reads the file (an empty list when there is none or it does not read).
ReadOutcome Read();
std::vector<Models::CustomChallenge> Load();

// The file's text for `list`: the wrapper form with `{"array":` and the final "}" removed.
std::string Serialize(const std::vector<Models::CustomChallenge>& list);

// Replaces the file with `list`. A file that is there but does not read is copied aside first.
// False (and a log line) when the write failed; the old file is then still in place.
bool Save(const std::vector<Models::CustomChallenge>& list);

}  // namespace quillora::CustomChallengeFile
