#pragma once
// Built-in app resources by name: text resources such as "RemoteConfig" and binary resources
// such as pack icons. They ship in data/ (data/resources/ for texts, data/icons/ for
// pack icons) and are looked up below the resource root given at start-up.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillora {

class ResourceStore {
 public:
  explicit ResourceStore(std::string contentRoot) : _root(std::move(contentRoot)) {}

  const std::string& Root() const { return _root; }
  // A text resource: data/resources/<name>, tried as given, then with ".json" and ".txt".
  std::optional<std::string> Text(std::string_view name) const;
  // A pack icon by name: data/icons/<name> (".png" added when the name has no extension).
  std::optional<std::vector<uint8_t>> Icon(std::string_view name) const;
  // Any file below the content root, by relative path.
  std::optional<std::string> File(std::string_view relativePath) const;

 private:
  std::string _root;
};

}  // namespace quillora
