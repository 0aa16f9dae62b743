#pragma once
// The remote configuration served as a JSON object at {content root}/config/{environment}.json
// ("production" or "staging"). Initialising only chooses the environment and signing in makes
// an anonymous id for this run: the file needs no account. A fetch that cannot reach the file,
// gets an HTTP error, a body that is not a JSON object or an object with none of the app's keys
// completes Failed, so the app reads its built-in backup.

#include <string>

#include "engine/tasks/step_owner.h"
#include "platform/remote_config_source.h"

namespace quillora {

class HttpRemoteConfigSource final : public RemoteConfigSource {
 public:
  // The same limit as the app's other text downloads; the startup stops waiting long before.
  static constexpr double kFetchTimeoutSeconds = 60;

  explicit HttpRemoteConfigSource(PostToLaterFrame post) : _post(std::move(post)) {}

  void Initialize(const std::string& environment, ErrorCallback done) override;
  void SetAnalyticsConsent(bool granted) override { _consent = granted; }
  bool IsSignedIn() const override { return !_playerId.empty(); }
  void SignInAnonymously(ErrorCallback done) override;
  std::string PlayerId() const override { return _playerId; }
  void Fetch(const nlohmann::json& userAttributes, const nlohmann::json& appAttributes,
             FetchCallback done) override;

  // Where a fetch goes for the chosen environment.
  std::string ConfigUrl() const;
  bool AnalyticsConsent() const { return _consent; }

 private:
  PostToLaterFrame _post;
  std::string _environment = "production";
  std::string _playerId;
  bool _consent = false;
  // Fetches in flight end with this source.
  engine::StepOwner _steps;
};

}  // namespace quillora
