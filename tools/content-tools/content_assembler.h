#pragma once
// Turns the authored content folder (data/catalogue.json, data/packs/*.json, the pack
// icons and the remote configuration files) into the tree the content server serves: one
// catalogue per language and platform, one challenge file per pack and language, the icons and
// the configuration, at the exact paths the app requests.
//
// Before writing anything it checks the whole folder against the authoring rules (the README's
// "Writing packs" section) and lists every fault it finds, each naming the file, the pack and
// the card; a folder with faults writes nothing.

#include <filesystem>
#include <string>
#include <vector>

namespace quillora::contenttools {

struct AssembleOptions {
  std::filesystem::path sourceDir;  // the authored data/ folder
  std::filesystem::path outDir;     // the served tree
  int buildNumber = 0;              // the build number in the catalogue path
  bool checkOnly = false;           // check the rules, write nothing
};

// The kinds of card of one pack, as the game draws them: a card naming {Player1} comes on a
// player's turn, the others on the group's turn; with two players only cards whose players_min
// is at most 2 are drawn.
struct PackSummary {
  std::string file;  // below the content folder: "packs/classic.json"
  int mainCategory = 0;
  std::string name;  // in the first language
  int cards = 0;
  int single = 0;       // naming {Player1}
  int pair = 0;         // naming {Player2}
  int group = 0;        // not naming {Player1}
  int groupForTwo = 0;  // group cards drawn with two players
  int singleForTwo = 0;
  int timer = 0;
  int trivia = 0;
};

// What a pack needs to play well: a two-player game of 25 cards draws about 17 player cards and
// 8 group cards, and every pack is played game after game before its seen list is reset.
struct PackMinimums {
  int cards = 60;
  int single = 25;
  int group = 15;
  int groupForTwo = 12;
  int singleForTwo = 20;
};

struct AssembleResult {
  std::vector<std::string> faults;  // one line each: "<file>, pack <n> "<name>", card <id>: ..."
  std::vector<PackSummary> packs;   // in file order
  bool Ok() const { return faults.empty(); }
};

AssembleResult AssembleContent(const AssembleOptions& options);

// The per-pack table of `packs` as aligned text lines, a header first.
std::string SummaryTable(const std::vector<PackSummary>& packs);

}  // namespace quillora::contenttools
