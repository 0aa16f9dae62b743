#pragma once
// A remote configuration source kept in memory, scripted by tests and headless runs: one reply
// per fetch in order, initialisation and sign-in errors, or a service that never answers. It
// records what it was asked. Completions come in a later frame through the given poster.

#include <deque>
#include <vector>

#include "platform/remote_config_source.h"

namespace quillora {

class MemoryRemoteConfigSource final : public RemoteConfigSource {
 public:
  explicit MemoryRemoteConfigSource(PostToLaterFrame post) : _post(std::move(post)) {}

  void Initialize(const std::string& environment, ErrorCallback done) override;
  void SetAnalyticsConsent(bool granted) override { analyticsConsent = granted; }
  bool IsSignedIn() const override { return signedIn; }
  void SignInAnonymously(ErrorCallback done) override;
  std::string PlayerId() const override { return signedIn ? playerId : std::string(); }
  void Fetch(const nlohmann::json& userAttributes, const nlohmann::json& appAttributes,
             FetchCallback done) override;

  // Script.
  std::optional<RemoteServiceError> initError;
  std::optional<RemoteServiceError> signInError;
  // The replies of successive fetches; once used up, every further fetch gets `lastReply`.
  std::deque<RemoteConfigResponse> replies;
  RemoteConfigResponse lastReply{ConfigRequestStatus::Success, nlohmann::json::object()};
  // The service never answers a fetch.
  bool silent = false;
  std::string playerId = "player-0001";

  // Observed.
  std::string environment;
  std::optional<bool> analyticsConsent;
  bool signedIn = false;
  int initializeCount = 0;
  int signInCount = 0;
  int fetchCount = 0;
  std::vector<nlohmann::json> userAttributes, appAttributes;

  // Convenience: a successful reply holding `config`.
  static RemoteConfigResponse Reply(nlohmann::json config);

 private:
  PostToLaterFrame _post;
};

}  // namespace quillora
