#include "platform/local_analytics_transport.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/file_system.h"
#include "platform/log.h"

namespace quillora {

LocalAnalyticsTransport::LocalAnalyticsTransport(FileSystem& files, std::string path, Log* log,
                                                 size_t rotateBytes)
    : _files(files), _path(std::move(path)), _log(log), _rotateBytes(rotateBytes) {}

std::unordered_set<std::string> LocalAnalyticsTransport::IdsIn(const std::string& fileText) {
  std::unordered_set<std::string> ids;
  size_t start = 0;
  while (start < fileText.size()) {
    size_t end = fileText.find('\n', start);
    if (end == std::string::npos) end = fileText.size();
    const std::string_view line(fileText.data() + start, end - start);
    start = end + 1;
    // Lines this transport wrote begin with the id; anything else is read as JSON.
    constexpr std::string_view kHead = "{\"id\":\"";
    if (line.starts_with(kHead)) {
      const size_t close = line.find('"', kHead.size());
      if (close != std::string_view::npos) {
        ids.emplace(line.substr(kHead.size(), close - kHead.size()));
        continue;
      }
    }
    auto json = nlohmann::json::parse(line, nullptr, false);
    if (json.is_object() && json.contains("id") && json["id"].is_string())
      ids.insert(json["id"].get<std::string>());
  }
  return ids;
}

void LocalAnalyticsTransport::Deliver(std::vector<QueuedEvent> batch,
                                      std::function<void(bool delivered)> done) {
  const std::string older = _path + ".1";
  std::string text = _files.ReadText(_path).value_or("");
  if (!text.empty() && text.back() != '\n') text += '\n';
  auto known = IdsIn(text);
  for (auto& id : IdsIn(_files.ReadText(older).value_or(""))) known.insert(std::move(id));
  if (text.size() >= _rotateBytes) {
    // The full file becomes the older one (replacing the one before), so the file the app
    // rewrites stays small; both are consulted for ids already delivered.
    std::error_code ec;
    std::filesystem::rename(_path, older, ec);
    if (ec) {
      if (_log) _log->Write("Analytics batch not delivered: cannot rotate " + _path);
      done(false);
      return;
    }
    text.clear();
  }
  bool added = false;
  for (const auto& event : batch) {
    if (!known.insert(event.id).second) continue;
    text += event.json;
    text += '\n';
    added = true;
  }
  if (!added) {
    done(true);
    return;
  }
  const bool written = _files.WriteText(_path, text);
  if (!written && _log) _log->Write("Analytics batch not delivered: cannot write " + _path);
  done(written);
}

}  // namespace quillora
