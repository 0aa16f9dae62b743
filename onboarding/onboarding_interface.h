#pragma once
// IOnboarding: what the startup waits on while the first-run onboarding is on show. The
// onboarding's controller offers it as a component of the onboarding view.

namespace quillora {

class IOnboarding {
 public:
  virtual ~IOnboarding() = default;
  virtual bool IsCompleted() const = 0;
  virtual void SetCompleted(bool completed) = 0;
};

}  // namespace quillora
