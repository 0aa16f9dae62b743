/*
 * Names the fetch statuses and implements the source that has no service, whose operations ignore
 * their inputs and post a fixed failure.
 */
#include "platform/remote_config_source.h"

namespace quillora {

const char* ConfigRequestStatusName(ConfigRequestStatus status) {
  return status == ConfigRequestStatus::Success ? "Success" : "Failed";
}

void UnavailableRemoteConfigSource::Initialize(const std::string&, ErrorCallback done) {
  // The closure must own the callback, since the parameter is gone by the time a later frame runs
  // it.
  _post([done = std::move(done)] {
    done(RemoteServiceError{1, "No remote configuration service in this build"});
  });
}

void UnavailableRemoteConfigSource::SignInAnonymously(ErrorCallback done) {
  _post([done = std::move(done)] {
    done(RemoteServiceError{1, "No remote configuration service in this build"});
  });
}

void UnavailableRemoteConfigSource::Fetch(const nlohmann::json&, const nlohmann::json&,
                                          FetchCallback done) {
  // The config is still an empty object, not a JSON null.
  _post([done = std::move(done)] {
    done(RemoteConfigResponse{ConfigRequestStatus::Failed, nlohmann::json::object()});
  });
}

}  // namespace quillora
