#pragma once
// WheelController animates the wheel the builder made: the intro when the game screen opens,
// the idle float, the spin that brings the first slice carrying a label under the pin (with a
// random offset inside the slice), the detection of the slice under the pin by a ray from the
// hidden hit pin, the close-up of that slice with its letter punch and confetti, the move out
// of view while the card is shown, and the reset to the resting pose. The wheel never decides
// who is chosen: the game flow does, and passes the label in.

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/color.h"
#include "engine/scene/mesh.h"
#include "engine/scene/node.h"
#include "engine/tasks/step_owner.h"
#include "engine/tasks/task.h"
#include "engine/tweens/tween.h"
#include "wheel/wheel_assets.h"

namespace quillora {

class WheelFastForwardManager;

class WheelController {
 public:
  using Callback = std::function<void(bool)>;

  // Turn of a normal spin, before the speed multiplier.
  static constexpr double kSpinSeconds = 3.0;
  static constexpr double kSpinDelaySeconds = 0.25;
  static constexpr float kMaxOffsetDegrees = 15.0f;
  static constexpr float kRayLength = 10.0f;
  // A hurried beat (a tap during the turn or the pose) still moves, this briefly, so the eye
  // follows where the wheel went.
  static constexpr double kHurrySeconds = 0.2;

  WheelController();
  ~WheelController();
  WheelController(const WheelController&) = delete;
  WheelController& operator=(const WheelController&) = delete;

  // Layout objects.
  WheelAssets objects;
  int particleNumber = 40;
  // Colours of the confetti, one material each.
  std::vector<std::shared_ptr<engine::Material>> confettiMaterials;
  glm::vec3 wheelPosIntro{50, -10, 80};
  glm::quat wheelRotIntro;
  glm::vec3 wheelPosStart{0, 2, 75};
  glm::quat wheelRotStart;
  glm::vec3 wheelPosPlayer{-9.7f, 4, 60};
  glm::quat wheelRotPlayer;

  // The game flow: its PrepareNext, its FastForwardEnable setting and the speed button.
  std::function<void()> prepareNext;
  std::function<bool()> fastForwardEnabled;
  WheelFastForwardManager* fastForward = nullptr;

  // The builder enables the controller once the slices exist: this runs the start and intro.
  void Enable();
  bool Enabled() const { return _enabled; }

  void SpinWheel(const std::string& playerName, Callback actionEnd, Callback actionBasic);
  void WheelMoveOut();
  void ResetWheelElements(double duration);
  void SetRingColor(const engine::Color& color);
  bool IsIdling() const { return _isIdle; }
  bool IsSpinning() const { return _isSpinning; }
  void RestartIntroWheel();

  // Where a spin is: what a tap can hurry.
  enum class SpinStage {
    None,      // no spin running
    Delay,     // the quarter second before the turn
    Turning,   // the wheel turns
    Landing,   // a hurried turn comes to its stop
    Posing,    // the wheel swings round to the chosen slice
    Arriving,  // a hurried pose comes to the slice
  };
  SpinStage Stage() const { return _stage; }
  // A tap during the turn lands the wheel where it was going, during the pose brings it to
  // the chosen slice, each in kHurrySeconds. False when the stage has nothing to hurry now
  // (the delay, or a hurried beat still moving): the caller keeps the tap for the next stage.
  bool Hurry();
  // A stage that a tap can hurry (the turn, the pose) has begun.
  std::function<void()> onHurryable;
  // The pose of the last spin was hurried (it reached the slice in kHurrySeconds).
  bool PoseHurried() const { return _poseHurried; }
  // Moves the wheel out of view in kHurrySeconds-ish instead of its full swing (a tap took the
  // turn to its card).
  void WheelMoveOutBriefly();
  void SetGlow(float k);

  // The highlighted slice, or null.
  engine::Node* ActivePiece() const { return _activePiece.Get(); }
  // The label carried by a slice ("" without one).
  static std::string LabelOf(const engine::Node& slice);
  // The slice the hit pin's ray meets now, or null.
  engine::Node* SliceUnderPin() const;

  // What the last spin did, for the game's diagnostics and tests.
  struct SpinRecord {
    std::string name;
    double turnSeconds = 0;
    double pinShakeSeconds = 0;
    float offset = 0;
    float turnDegrees = 0;
    bool turnHurried = false;  // a tap brought the turn to its stop
    bool poseHurried = false;  // a tap brought the pose to the slice
  };
  const SpinRecord& LastSpin() const { return _lastSpin; }
  // The confetti pieces alive now.
  size_t ParticleCount() const;
  // Throws the win's confetti (the end of every spin does).
  void ThrowConfetti() { CreateParticles(); }

 private:
  engine::Task Intro();
  engine::Task Spin(std::string name);
  void Turn(double duration, float direction, engine::Ease ease, const std::string& name);
  void Detect();
  void AfterSpin();
  // The pose towards the chosen slice over `seconds`, then the close-up and the card's cue.
  void Pose(double seconds);
  void ArriveAtSlice();
  void AnimateActivePiece(engine::Node& piece);
  void PunchLetters(engine::Node& piece);
  void CreateParticles();
  void StartIdleFloat();
  void OnPieceEnteredPin();
  void SetPinWatching(bool on);
  glm::vec3 InParent(glm::vec3 world) const;
  // Ends the close-up: the highlighted slice goes back to its place (over `duration` seconds,
  // at once for 0) with its outline hidden and its shading as it was.
  void PutActivePieceBack(double duration);
  static engine::Node* Outline(engine::Node& piece);

  bool _enabled = false;
  glm::vec3 _parentOrigin{0};
  bool _isIdle = true;
  bool _isSpinning = false;
  Callback _actionEnd, _actionBasic;
  engine::NodeRef _ring;
  engine::NodeRef _pin;
  engine::NodeRef _hitPin;
  engine::NodeRef _activePiece;
  glm::vec3 _activeSavedPosition{0};
  glm::quat _activeSavedRotation{1, 0, 0, 0};
  // The highlighted slice's material and the occlusion strength it had before its close-up.
  std::shared_ptr<engine::Material> _activeMaterial;
  float _activeOcclusion = 1;
  engine::Sequence _intro;
  SpinStage _stage = SpinStage::None;
  bool _poseHurried = false;
  glm::vec3 _posePosition{0};
  glm::quat _poseRotation{1, 0, 0, 0};
  SpinRecord _lastSpin;
  std::vector<engine::NodeRef> _particles;
  // Last, so its steps end before anything they use.
  engine::StepOwner _steps;
};

}  // namespace quillora
