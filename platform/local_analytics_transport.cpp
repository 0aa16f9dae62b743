#include "platform/local_analytics_transport.h"

#include <nlohmann/json.hpp>

#include "platform/file_system.h"
#include "platform/log.h"

namespace quillora {

LocalAnalyticsTransport::LocalAnalyticsTransport(FileSystem& files, std::string path, Log* log)
    : _files(files), _path(std::move(path)), _log(log) {}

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
  std::string text = _files.ReadText(_path).value_or("");
  if (!text.empty() && text.back() != '\n') text += '\n';
  auto known = IdsIn(text);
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
