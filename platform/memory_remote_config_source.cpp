/*
 * Answers remote configuration calls from scripted fields and records each request. Completions go
 * through the poster, except that a silent fetch is counted and its callback dropped.
 */
#include "platform/memory_remote_config_source.h"

namespace quillora {

RemoteConfigResponse MemoryRemoteConfigSource::Reply(nlohmann::json config) {
  return {ConfigRequestStatus::Success, std::move(config)};
}

void MemoryRemoteConfigSource::Initialize(const std::string& env, ErrorCallback done) {
  environment = env;
  ++initializeCount;
  _post([done = std::move(done), error = initError] { done(error); });
}

void MemoryRemoteConfigSource::SignInAnonymously(ErrorCallback done) {
  ++signInCount;
  // The state changes here, before the posted completion runs; a scripted error does not undo an
  // earlier sign-in.
  if (!signInError) signedIn = true;
  _post([done = std::move(done), error = signInError] { done(error); });
}

void MemoryRemoteConfigSource::Fetch(const nlohmann::json& user, const nlohmann::json& app,
                                     FetchCallback done) {
  ++fetchCount;
  userAttributes.push_back(user);
  appAttributes.push_back(app);
  if (silent) return;
  // Copied, not moved, because lastReply must serve again once the queue is empty.
  RemoteConfigResponse reply = lastReply;
  if (!replies.empty()) {
    reply = std::move(replies.front());
    replies.pop_front();
  }
  _post([done = std::move(done), reply = std::move(reply)]() mutable { done(std::move(reply)); });
}

}  // namespace quillora
