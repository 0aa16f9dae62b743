// The web edition's platform services as the node tests drive them (platform.test.mjs): one
// exported call takes a JSON command and answers JSON. Each module instance is one page; a
// test that opens a second instance over the same storage has reloaded the page.

#include <emscripten/emscripten.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/http/http_client.h"
#include "platform/log.h"
#include "platform/web/browser_analytics_queue.h"
#include "platform/web/browser_preference_store.h"
#include "platform/web/browser_storage.h"
#include "platform/web/page.h"

namespace quillora {
namespace {

using nlohmann::json;

// Bytes travel as text of code points 0-255, one a byte.
json Bytes(const std::vector<uint8_t>& bytes) {
  std::string text;
  for (uint8_t b : bytes) {
    if (b < 0x80) {
      text += static_cast<char>(b);
    } else {
      // A byte from 0x80 up becomes the two UTF-8 bytes of its code point: 0xE9 gives 0xC3 0xA9.
      // Appended raw, it could make the text invalid UTF-8, which json's dump refuses with an
      // exception.
      text += static_cast<char>(0xC0 | (b >> 6));
      text += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return text;
}

// The inverse of Bytes. It expects code points up to 255 only, so a sequence is one or two bytes
// long and longer ones are not decoded.
std::vector<uint8_t> FromBytes(const std::string& utf8) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<uint8_t>(utf8[i]);
    if (c < 0x80 || i + 1 >= utf8.size()) {
      out.push_back(c);
    } else {
      // Joins the low five bits of the lead byte to the low six of the next: 0xC3 0xA9 gives 0xC0
      // | 0x29 = 0xE9. The extra step of `i` skips the second byte.
      out.push_back(static_cast<uint8_t>(((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F)));
      ++i;
    }
  }
  return out;
}

// Hands batches to the test: each delivery succeeds or fails as the test last said.
class TestTransport final : public AnalyticsTransport {
 public:
  // Both pointers are borrowed from the Page, so a later queue command can change the verdict or
  // read the batches without reaching into the transport.
  explicit TestTransport(bool* accept, std::vector<std::vector<std::string>>* batches)
      : _accept(accept), _batches(batches) {}
  // Notes the ids of a batch even when it is about to be refused, and calls `done` before
  // returning, so the outcome is known within the same call.
  void Deliver(std::vector<QueuedEvent> batch, std::function<void(bool)> done) override {
    std::vector<std::string> ids;
    for (const QueuedEvent& event : batch) ids.push_back(event.id);
    _batches->push_back(std::move(ids));
    done(*_accept);
  }

 private:
  bool* _accept;
  std::vector<std::vector<std::string>>* _batches;
};

// What lasts from one command to the next. The log is declared first, so it is destroyed last,
// after the client, the preferences and the queue that were given its address.
struct Page {
  Log log;
  std::unique_ptr<HttpClient> client;
  // A list for each request, so that a callback running twice would show up as two results instead
  // of overwriting the first.
  std::map<HttpClient::RequestId, std::vector<HttpResult>> results;
  std::unique_ptr<BrowserPreferenceStore> prefs;
  std::unique_ptr<BrowserAnalyticsQueue> queue;
  bool accept = true;
  std::vector<std::vector<std::string>> batches;
  std::unique_ptr<FileSystem> files;
};

Page& ThePage() {
  static Page page;
  return page;
}

// The body goes through Bytes, so binary replies survive the trip as JSON. Of a decoded image only
// the size is told, and the "image" member is absent when there is none.
json Result(HttpClient::RequestId id, const HttpResult& r) {
  json headers = json::object();
  for (const auto& [name, value] : r.headers) headers[name] = value;
  json out = {{"id", id},
              {"url", r.url},
              {"status", r.status},
              {"httpError", r.httpError},
              {"networkError", r.networkError},
              {"bodyTooLarge", r.bodyTooLarge},
              {"error", r.error},
              {"body", Bytes(r.body)},
              {"headers", headers},
              {"imageError", r.imageError}};
  if (r.image) out["image"] = {{"width", r.image->width}, {"height", r.image->height}};
  return out;
}

// Any other name, misspelt ones included, gives a GET.
HttpMethod Method(const std::string& name) {
  if (name == "POST") return HttpMethod::Post;
  if (name == "PUT") return HttpMethod::Put;
  if (name == "DELETE") return HttpMethod::Delete;
  return HttpMethod::Get;
}

json Http(const std::string& op, const json& in) {
  Page& page = ThePage();
  // "http.client" replaces the client each time; any other operation makes one only when there is
  // none, taking "scale" from its own command. That includes the first command after
  // "http.destroy".
  if (op == "http.client" || !page.client) {
    page.client = std::make_unique<HttpClient>(in.value("scale", 1.0), &page.log);
    // Results of the previous client would otherwise be listed among those of the new one.
    page.results.clear();
    if (op == "http.client") return {{"ok", true}};
  }
  HttpClient& client = *page.client;
  if (op == "http.send") {
    HttpRequest request;
    request.method = Method(in.value("method", "GET"));
    request.url = in.at("url");
    for (const auto& pair : in.value("headers", json::array()))
      request.headers.emplace_back(pair.at(0), pair.at(1));
    request.body = FromBytes(in.value("body", ""));
    request.timeoutSeconds = in.value("timeout", 0.0);
    request.maxBodyBytes = in.value("maxBody", 0);
    request.decodeImage = in.value("decode", false);
    // The map lives in the static Page, so this pointer stays valid after the client is replaced
    // or destroyed.
    auto* results = &page.results;
    // The id is known only once Send returns; completions always come later, in Poll.
    auto shared = std::make_shared<HttpClient::RequestId>(0);
    const auto id = client.Send(std::move(request), [results, shared](HttpResult r) {
      (*results)[*shared].push_back(std::move(r));
    });
    *shared = id;
    // `request` was moved into Send, so the time-out is worked out from a new request holding the
    // same value.
    return {{"id", id},
            {"timeoutMs",
             client.EffectiveTimeoutMs(HttpRequest{.timeoutSeconds = in.value("timeout", 0.0)})}};
  }
  if (op == "http.abort") return {{"ok", client.Abort(in.at("id").get<HttpClient::RequestId>())}};
  if (op == "http.poll") {
    client.Poll();
    json completed = json::object();
    // Lists everything completed since the client was made, not just what this Poll brought,
    // because the results are kept until the next client.
    for (const auto& [id, list] : page.results) {
      json all = json::array();
      for (const HttpResult& r : list) all.push_back(Result(id, r));
      completed[std::to_string(id)] = all;
    }
    return {{"pending", client.Pending()}, {"completed", completed}};
  }
  if (op == "http.destroy") {
    page.client.reset();
    return {{"ok", true}};
  }
  return {{"unknown", op}};
}

json Prefs(const std::string& op, const json& in) {
  Page& page = ThePage();
  if (op == "prefs.open" || !page.prefs) {
    // The old store goes before the new one is built, so two never exist side by side; make_unique
    // alone would build the new one first.
    page.prefs.reset();
    page.prefs = std::make_unique<BrowserPreferenceStore>(&page.log);
    if (op == "prefs.open") return {{"ok", true}};
  }
  PreferenceStore& prefs = *page.prefs;
  const std::string key = in.value("key", "");
  const std::string kind = in.value("kind", "");
  if (op == "prefs.set") {
    // A value of the wrong JSON type throws here and reaches the test as an "exception" answer,
    // while an unknown kind sets nothing.
    if (kind == "int") prefs.SetInt(key, in.at("value").get<int>());
    if (kind == "float") prefs.SetFloat(key, in.at("value").get<float>());
    if (kind == "string") prefs.SetString(key, in.at("value").get<std::string>());
    return {{"acknowledged", web::StorageAcknowledged()}};
  }
  if (op == "prefs.get") {
    json out = {{"has", prefs.HasKey(key)}};
    // Reads the one key as all three types, each with its own fallback, so a test sees how a value
    // stored as one type answers to the others.
    out["int"] = prefs.GetInt(key, -1);
    out["float"] = prefs.GetFloat(key, -1.0f);
    out["string"] = prefs.GetString(key, "<none>");
    return out;
  }
  if (op == "prefs.delete") prefs.DeleteKey(key);
  if (op == "prefs.deleteAll") prefs.DeleteAll();
  return {{"acknowledged", web::StorageAcknowledged()}};
}

json Queue(const std::string& op, const json& in) {
  Page& page = ThePage();
  if (op == "queue.open" || !page.queue) {
    // Reopening drops the old queue first. The new one takes "max" from the command that opens it;
    // on later commands that member has no effect.
    page.queue.reset();
    page.queue = std::make_unique<BrowserAnalyticsQueue>(
        std::make_unique<TestTransport>(&page.accept, &page.batches), &page.log,
        in.value("max", BrowserAnalyticsQueue::kMaxEvents));
    if (op == "queue.open") return {{"durable", page.queue->IsDurable()}};
  }
  BrowserAnalyticsQueue& queue = *page.queue;
  if (op == "queue.record") {
    AnalyticsEvent event{in.at("name"), {{"n", AnalyticsValue(in.value("n", 0))}}};
    auto recorded = queue.RecordEvent(event);
    if (!recorded) return {{"recorded", false}};
    return {{"recorded", true}, {"sequence", recorded->sequence}, {"id", recorded->id}};
  }
  if (op == "queue.flush") {
    // Set before Flush, because the transport reads it through its pointer during delivery.
    // Clearing the batches makes the answer list this flush alone.
    page.accept = in.value("accept", true);
    page.batches.clear();
    // Stays empty when Flush returns without calling back, which is reported as not delivered.
    std::optional<bool> delivered;
    queue.Flush([&](bool ok) { delivered = ok; });
    return {{"delivered", delivered.value_or(false)}, {"batches", page.batches}};
  }
  // Every other queue operation ends here and answers with the stored events.
  json events = json::array();
  for (const QueuedEvent& event : queue.Peek(1 << 20))
    events.push_back({{"sequence", event.sequence}, {"id", event.id}, {"json", event.json}});
  return {{"pending", queue.PendingCount()}, {"events", events}};
}

json Files(const std::string& op, const json& in) {
  Page& page = ThePage();
  // Files have no implicit opening as the other groups do, since the folder has no default:
  // "files.open" must come before any other file command.
  if (op == "files.open") {
    page.files = std::make_unique<FileSystem>(in.at("folder").get<std::string>());
    return {{"ok", true}};
  }
  FileSystem& files = *page.files;
  const std::string path = in.at("path");
  if (op == "files.write") {
    const bool ok = files.WriteBytes(path, FromBytes(in.at("bytes")));
    return {{"ok", ok}, {"error", ok ? "" : files.LastError()}};
  }
  if (op == "files.delete") return {{"ok", files.Delete(path)}};
  if (op == "files.folder") return {{"ok", files.CreateFolder(path)}};
  // Bytes that could not be read are answered as null, which keeps them apart from an empty file's
  // "".
  auto bytes = files.ReadBytes(path);
  return {{"exists", files.Exists(path)}, {"bytes", bytes ? Bytes(*bytes) : json()}};
}

// Picks the handler by the prefix of "op". With no match `out` stays null, so the answer is the
// text "null" without the storage member.
std::string Call(const std::string& text) {
  const json in = json::parse(text);
  const std::string op = in.at("op");
  json out;
  if (op.starts_with("http.")) out = Http(op, in);
  if (op.starts_with("prefs.")) out = Prefs(op, in);
  if (op.starts_with("queue.")) out = Queue(op, in);
  if (op.starts_with("files.")) out = Files(op, in);
  if (op == "page.url") out = {{"url", web::PageUrl(in.at("relative").get<std::string>())}};
  if (op == "log") out = {{"lines", ThePage().log.Lines()}};
  // Asked after the handler has run, so it can differ from the "acknowledged" a prefs command read
  // earlier.
  if (out.is_object()) out["storageAcknowledged"] = web::StorageAcknowledged();
  return out.dump();
}

}  // namespace
}  // namespace quillora

// The returned pointer belongs to the static string and holds only until the next call, so the
// caller must copy the text first. Standard exceptions, such as those for malformed JSON or a
// missing member, become an answer instead of leaving the C function.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quillora_test_call(const char* command) {
  static std::string answer;
  try {
    answer = quillora::Call(command);
  } catch (const std::exception& e) {
    answer = nlohmann::json{{"exception", e.what()}}.dump();
  }
  return answer.c_str();
}
