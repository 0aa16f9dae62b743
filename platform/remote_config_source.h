#pragma once
// The remote configuration service as the app sees it: initialise it for an environment, sign
// in anonymously, and fetch the app's key-values once per run. Every operation is asynchronous:
// its completion runs on the main thread in a later frame, never inside the call that started
// it. A source may be backed by any key-value store; the reference one is a JSON object served
// at {content root}/config/{environment}.json.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace quillora {

// How a fetch ended.
enum class ConfigRequestStatus { Success, Failed };

// "Success" or "Failed".
const char* ConfigRequestStatusName(ConfigRequestStatus status);

// The outcome of one fetch: the status and the fetched key-values, a JSON object (empty when
// the service holds nothing for the app, and always empty on Failed).
struct RemoteConfigResponse {
  ConfigRequestStatus status = ConfigRequestStatus::Failed;
  nlohmann::json config = nlohmann::json::object();
};

// An error of the service: initialisation or sign-in.
struct RemoteServiceError {
  int code = 0;
  std::string message;
};

class RemoteConfigSource {
 public:
  using ErrorCallback = std::function<void(std::optional<RemoteServiceError> error)>;
  using FetchCallback = std::function<void(RemoteConfigResponse response)>;

  virtual ~RemoteConfigSource() = default;

  // Initialises the service for `environment` ("production" or "staging"). `done` gets
  // nullopt on success.
  virtual void Initialize(const std::string& environment, ErrorCallback done) = 0;

  // The user's analytics consent with the service.
  virtual void SetAnalyticsConsent(bool granted) = 0;

  virtual bool IsSignedIn() const = 0;
  // Signs in without an account. `done` gets nullopt once signed in.
  virtual void SignInAnonymously(ErrorCallback done) = 0;
  // The service's id for the signed-in player; empty before sign-in.
  virtual std::string PlayerId() const = 0;

  // Fetches the app's key-values for these user and app attributes (JSON objects, possibly
  // empty). A source that cannot reach its service completes with Failed.
  virtual void Fetch(const nlohmann::json& userAttributes, const nlohmann::json& appAttributes,
                     FetchCallback done) = 0;
};

// Runs a function on the main thread in a later frame. The engine supplies one; sources that
// complete at once use it so their callers always see a later completion.
using PostToLaterFrame = std::function<void(std::function<void()>)>;

// A source with nothing behind it: initialisation and sign-in fail, and every fetch completes
// Failed, so the app reads its built-in backup at once instead of waiting for a service.
class UnavailableRemoteConfigSource final : public RemoteConfigSource {
 public:
  explicit UnavailableRemoteConfigSource(PostToLaterFrame post) : _post(std::move(post)) {}
  void Initialize(const std::string& environment, ErrorCallback done) override;
  void SetAnalyticsConsent(bool) override {}
  bool IsSignedIn() const override { return false; }
  void SignInAnonymously(ErrorCallback done) override;
  std::string PlayerId() const override { return {}; }
  void Fetch(const nlohmann::json& userAttributes, const nlohmann::json& appAttributes,
             FetchCallback done) override;

 private:
  PostToLaterFrame _post;
};

}  // namespace quillora
