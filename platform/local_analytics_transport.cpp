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
    auto line = nlohmann::json::parse(fileText.begin() + static_cast<std::ptrdiff_t>(start),
                                      fileText.begin() + static_cast<std::ptrdiff_t>(end),
                                      nullptr, false);
    if (line.is_object() && line.contains("id") && line["id"].is_string())
      ids.insert(line["id"].get<std::string>());
    start = end + 1;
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
