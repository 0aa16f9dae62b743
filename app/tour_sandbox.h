#pragma once
// Where a tour keeps what it makes. A tour never plays on the user's own game: it gets a
// throwaway folder of its own (removed when the tour ends) holding its data folder, unless one
// is given with --data-dir, and the content tree it serves through file:// itself, unless a
// content root is given, so that its steps can take the content away (the no-connection panel)
// or serve another remote configuration (short games, banners, a forced update). Its pictures
// go into a folder of each user's own when none is given, never into one that every user of
// the machine shares.

#include <memory>
#include <optional>
#include <string>

#include "platform/app_settings.h"

namespace quillora::app {

// The pictures' folder when no --tour folder is given: "quillora-tour-" + the user's login
// name (or uid) in the system's temporary folder.
std::string DefaultTourFolder();

// Makes `folder` (and its parents) for this user alone (0700) when it is missing. Nullopt when
// it is a folder this user can write in afterwards, else why not, in one line.
std::optional<std::string> MakeOwnFolder(const std::string& folder);

// Removes the pictures a tour wrote into `folder` ("NN-label.png"), nothing else.
void RemoveTourPictures(const std::string& folder);

// The content a tour serves, a folder read through file:// as the content root: links to the
// assembled content tree's folders, and its own copy of the remote configuration files.
class ServedContent {
 public:
  ServedContent(std::string folder, std::string tree)
      : _folder(std::move(folder)), _tree(std::move(tree)) {}
  const std::string& Folder() const { return _folder; }
  // The tree as assembled, with its remote configuration as shipped.
  bool ServeTree(std::string* error);
  // Nothing at all, as when the server cannot be reached.
  bool ServeNothing(std::string* error);
  // The tree with the keys of the JSON object `overrides` put over its remote configuration.
  bool ServeConfig(const std::string& overrides, std::string* error);

 private:
  std::string _folder;
  std::string _tree;
};

// A tour's throwaway folder; removed, with all it holds, when this goes.
class TourSandbox {
 public:
  // Makes the folder and fills what `settings` leave empty for a tour: the data folder, the
  // content root (the served content, at first the whole tree), the icon root and the seed (a
  // tour is the same every time). Nullopt and `error` when the folder cannot be made.
  static std::unique_ptr<TourSandbox> Prepare(AppSettings& settings, std::string* error);
  ~TourSandbox();
  TourSandbox(const TourSandbox&) = delete;
  TourSandbox& operator=(const TourSandbox&) = delete;

  const std::string& Root() const { return _root; }
  // The content this tour serves; none when a content root was given.
  ServedContent* Served() { return _served ? &*_served : nullptr; }

 private:
  explicit TourSandbox(std::string root) : _root(std::move(root)) {}
  std::string _root;
  std::optional<ServedContent> _served;
};

// The seed of a tour when none is given.
inline constexpr uint64_t kTourSeed = 7;

}  // namespace quillora::app
