/*
 * Moves the wheel through its intro, spins and close-ups. Enable plays the intro once; a spin then
 * runs as a chain in which the end of one tween starts the next: reset, Turn, Detect, AfterSpin,
 * Pose, ArriveAtSlice and the close-up of the slice found. _stage tells Hurry which link is
 * running and whether it can be cut short. The slice in close-up and its saved place are shared
 * between Detect, the close-up and PutActivePieceBack, which has to run before the wheel is moved
 * again. Killing a tween can break the chain, so whoever does it must start the next link.
 */
#include "wheel/wheel_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/raycast.h"
#include "engine/scene/euler.h"
#include "engine/scene/node_tweens.h"
#include "engine/scene/text_label.h"
#include "engine/tasks/awaiters.h"
#include "platform/context.h"
#include "storage/sound.h"
#include "storage/vibration.h"
#include "wheel/wheel_fast_forward_manager.h"

namespace quillora {
namespace {

namespace nt = engine::node_tweens;
using engine::Ease;
using engine::Node;

Log& Logger() {
  return Context::Current().Logger();
}
Random& Rng() {
  return Context::Current().Rng();
}
engine::TweenManager& Tweens() {
  return engine::Current().Tweens();
}

// Float parameters of the idle float and the close-up's hover.
constexpr float kFloatAmplitude = 0.2f;
constexpr double kFloatSeconds = 2.0;
constexpr float kHoverAmplitude = 0.35f;

// Four corners of a diamond with p at the top, so the float hangs below its starting point: for a
// = 0.2 it reaches 0.2 to either side and 0.4 down.
std::vector<glm::vec3> FloatPath(glm::vec3 p, float a) {
  return {p, p + glm::vec3(a, -a, 0), p + glm::vec3(0, -2 * a, 0), p + glm::vec3(-a, -a, 0)};
}

}  // namespace

WheelController::WheelController()
    : wheelRotIntro(engine::QuatFromEuler({30, 90, 179})),
      wheelRotStart(engine::QuatFromEuler({-16.2f, 174.5f, 14.4f})),
      wheelRotPlayer(engine::QuatFromEuler({-18.7f, 180.5f, 72})) {}

WheelController::~WheelController() {
  _steps.StopSteps();
  _intro.Kill();
}

void WheelController::Enable() {
  // Later calls do nothing, which keeps the pin's listener from being added twice.
  // RestartIntroWheel is the way to play the intro again.
  if (_enabled) return;
  _enabled = true;
  auto& o = objects;
  if (o.wheel) o.wheel->SetActive(false);
  if (o.particle) o.particle->SetActive(false);
  // The second pin set is the one in use on every platform.
  if (o.wheelRing) o.wheelRing->SetActive(false);
  if (o.wheelPin) o.wheelPin->SetActive(false);
  if (o.wheelRingIOS) o.wheelRingIOS->SetActive(true);
  if (o.wheelPinIOS) o.wheelPinIOS->SetActive(true);
  // The poses are where the wheel stands in the world; the wheel moves inside the floating
  // parent, which sits at the resting place so that its swing turns the wheel about itself.
  _parentOrigin = o.wheelParent ? o.wheelParent->LocalPosition() : glm::vec3(0);
  _ring = o.wheelRingIOS;
  _pin = o.wheelPinIOS;
  _hitPin = o.wheelHitPinIOS;
  // The hit pins only lend their position and up direction to the detection ray, so their meshes
  // are not drawn.
  for (const engine::NodeRef& ref : {o.wheelHitPin, o.wheelHitPinIOS})
    if (Node* hit = ref.Get())
      if (auto* renderer = hit->GetComponent<engine::MeshRenderer>()) renderer->enabled = false;
  if (_pin)
    if (auto* trigger = _pin->GetComponent<engine::Trigger>())
      trigger->AddEnterListener([this](engine::MeshCollider&) { OnPieceEnteredPin(); });
  // Stays off until a spin, so slices flying in during the intro make no ticks.
  SetPinWatching(false);
  _steps.Start(Intro());
}

// Lets the slices fly in one after another while the wheel swings into its start pose. It needs
// the slices to be in their holder already, and gives up without calling prepareNext if the wheel
// or the holder is gone.
engine::Task WheelController::Intro() {
  auto& o = objects;
  Node* wheel = o.wheel.Get();
  Node* pieces = o.wheelPieces.Get();
  if (!wheel || !pieces) co_return;
  if (_pin) _pin->SetActive(false);
  _isIdle = true;
  SetGlow(0.25f);
  wheel->SetLocalPosition(InParent(wheelPosIntro));
  wheel->SetLocalRotation(wheelRotIntro);
  wheel->SetActive(true);
  nt::MoveLocal(*wheel, InParent(wheelPosStart), 1).SetEase(Ease::OutQuart);
  nt::Rotate(*wheel, wheelRotStart, 2).SetEase(Ease::OutBack);

  _intro = Tweens().MakeSequence();
  const size_t count = pieces->ChildCount();
  for (size_t i = 0; i < count; ++i) {
    Node& slice = pieces->Child(i);
    const glm::vec3 place = slice.LocalPosition();
    const glm::vec3 scale = slice.LocalScale();
    // Each slice starts at depth 20 and at 30 % of its size, after its proper place and scale have
    // been noted for the tweens.
    slice.SetLocalPosition({place.x, place.y, 20});
    slice.SetLocalScale(scale * 0.3f);
    Node* outlineNode = Outline(slice);
    // The callbacks run later, so they hold a reference that can turn null and not a plain
    // pointer.
    const engine::NodeRef outline = outlineNode ? outlineNode->Ref() : engine::NodeRef();
    // Slices start 0.125 s apart and take 0.5 s each; with 8 slices the last starts at 0.875 s and
    // lands at 1.375 s.
    const double at = static_cast<double>(i) * 0.125;
    _intro.Insert(at, nt::MoveLocalAxisFromTo(slice, 2, 20, place.z, 0.5)
                          .SetEase(Ease::OutBack, 0.7f)
                          .OnStart([outline] {
                            if (Node* node = outline.Get()) node->SetActive(true);
                          })
                          .OnComplete([outline] {
                            if (Node* node = outline.Get()) node->SetActive(false);
                          }));
    _intro.Insert(at, nt::ScaleFromTo(slice, scale * 0.3f, scale, 0.5));
    // Appending the pin after the third slice from the end makes it land with the last one. With 8
    // slices, slice 5 ends at 1.125 s and the pin's 0.25 s takes it to 1.375 s.
    if (count >= 3 && i == count - 3 && _pin) {
      Node* pin = _pin.Get();
      const float pinZ = pin->LocalPosition().z;
      _intro.Append(nt::MoveLocalAxisFromTo(*pin, 2, 20, pinZ, 0.25)
                        .SetEase(Ease::OutBack, 0)
                        .OnStart([ref = pin->Ref()] {
                          if (Node* node = ref.Get()) node->SetActive(true);
                        }));
    }
  }
  // With fewer than three slices the loop never brings the pin in, so it is shown straight away.
  if (count < 3 && _pin) _pin->SetActive(true);
  _intro.OnComplete([this] {
    _intro = {};
    if (prepareNext) prepareNext();
  });
  StartIdleFloat();
  co_return;
}

// Floats and swings the parent, not the wheel, so it can run together with the tweens on the wheel
// itself. Both loops go on until ResetWheelElements kills them.
void WheelController::StartIdleFloat() {
  Node* parent = objects.wheelParent.Get();
  if (!parent) return;
  nt::PathLocal(*parent, FloatPath(parent->LocalPosition(), kFloatAmplitude), kFloatSeconds, true,
                10)
      .SetEase(Ease::Linear)
      .SetLoops(-1);
  const glm::vec3 e = parent->LocalEulerAngles();
  const glm::vec3 swing(4, 4, 4);
  // A first half swing of one second leads from rest to one end, so the endless swing of 4 degrees
  // to each side begins without a jump.
  nt::RotateEuler(*parent, e - swing, kFloatSeconds / 2)
      .SetEase(Ease::InOutQuad)
      .OnComplete([parent, e, swing] {
        nt::RotateEulerFromTo(*parent, e - swing, e + swing, kFloatSeconds)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
      });
}

void WheelController::SpinWheel(const std::string& playerName, Callback actionEnd,
                                Callback actionBasic) {
  // actionBasic is called when the turn has stopped, actionEnd when the wheel has arrived at its
  // close pose.
  _actionEnd = std::move(actionEnd);
  _actionBasic = std::move(actionBasic);
  Logger().Write("Spin to " + playerName);
  _steps.Start(Spin(playerName));
}

engine::Task WheelController::Spin(std::string name) {
  // The pin watches the slices only around a spin: it learns what lies under it during the
  // reset, so the turn's first slice counts as an entry and the resting one does not.
  SetPinWatching(true);
  // Hurry does nothing in this stage; the reset always gets its full time.
  _stage = SpinStage::Delay;
  _poseHurried = false;
  ResetWheelElements(kSpinDelaySeconds);
  co_await engine::Wait(kSpinDelaySeconds);
  Turn(kSpinSeconds, 1, Ease::InOutBack, name);
  // Turn leaves the stage alone when the wheel is gone, and then there is nothing to offer for
  // hurrying.
  if (_stage == SpinStage::Turning && onHurryable) onHurryable();
}

// Turns the slice holder so that the first slice labelled `name` stops at the pin. It relies on
// the holder standing at zero rotation, as ResetWheelElements leaves it, because the slices' local
// angles are taken as the starting angles.
void WheelController::Turn(double duration, float direction, Ease ease, const std::string& name) {
  auto& o = objects;
  Node* wheel = o.wheel.Get();
  Node* pieces = o.wheelPieces.Get();
  if (!wheel || !pieces) return;
  // A multiplier of 2 halves the time; zero or less is ignored, which also avoids a division by
  // zero.
  if (fastForwardEnabled && fastForwardEnabled() && fastForward && fastForward->multiplier > 0)
    duration /= fastForward->multiplier;
  _isIdle = false;
  _isSpinning = true;
  SetGlow(1);
  Sound::Play(SoundEffect::SpinWhoosh);

  const size_t count = pieces->ChildCount();
  const float sigma = 360.0f / static_cast<float>(std::max<size_t>(1, count));
  // Stays 0 when no label matches, and the wheel then turns as if for the slice at 0 degrees.
  float theta = 0;
  for (size_t i = 0; i < count; ++i) {
    Node& slice = pieces->Child(i);
    const std::string label = LabelOf(slice);
    const float angle = slice.LocalEulerAngles().z;
    Logger().Write(fmt::format("Scan piece {0} - {1}", label, angle));
    if (label == name) {
      theta = -angle;
      Logger().Write(fmt::format("Piece found {0}", theta));
      // The first match wins, so a name that is on the wheel several times is always reached at
      // its first slice.
      break;
    }
  }
  const float r = Rng().Range(-kMaxOffsetDegrees, kMaxOffsetDegrees);
  // Three full turns, back by the slice's own angle and half a slice, plus the random offset. With
  // 8 slices, one at 90 degrees and r = 3, this is 1080 - 90 - 22.5 + 3 = 970.5; the slice ends at
  // 1060.5, which is -19.5, that is -22.5 + r as for any other slice.
  const float degrees = direction * (1080 + theta - sigma + sigma / 2 + r);
  _lastSpin = {name, duration, std::max(0.0, duration - 1), r, degrees};
  _stage = SpinStage::Turning;

  // Detect comes first because it notes where the slice stands, and AfterSpin starts moving the
  // wheel.
  nt::Turn(*pieces, {0, 0, 1}, degrees, duration).SetEase(ease, 0.5f).OnComplete([this] {
    Detect();
    AfterSpin();
  });
  // Starts a second late but lasts as long as the turn, so a second of it would be left over at
  // the end; Pose kills that rest.
  nt::ShakeRotation(*wheel, duration, glm::vec3(5), 5, 90, true).SetEase(Ease::InQuart).SetDelay(1);
  if (Node* pin = _pin.Get())
    nt::ShakeRotation(*pin, duration - 1, {0, 0, 10}, 20, 90, true)
        .SetEase(Ease::InQuart)
        .SetDelay(1);
  // Every third slice narrows to 0.8 and widens again, two halves that fill the whole turn. Hurry
  // steps by the same 3 to end these tweens.
  for (size_t i = 0; i < count; i += 3)
    nt::ScaleAxis(pieces->Child(i), 0, 0.8f, duration / 2)
        .SetEase(Ease::InQuart)
        .SetLoops(2, engine::LoopType::Yoyo);
}

// Shoots a ray from the hidden hit pin into the slice face. Null means that nothing was hit or
// that the nodes are gone.
engine::Node* WheelController::SliceUnderPin() const {
  if (!_hitPin || !objects.wheelPieces) return nullptr;
  engine::Ray ray{_hitPin->WorldPosition(), _hitPin->Up()};
  auto hit = engine::Raycast(*objects.wheelPieces.Get(), ray, kRayLength);
  return hit ? hit->node : nullptr;
}

// The slice is found by where the wheel really stopped, not by the name asked for. On a miss
// _activePiece stays empty, as the reset before the spin left it, and the spin ends without a
// close-up.
void WheelController::Detect() {
  if (Node* hit = SliceUnderPin()) {
    _activePiece = hit->Ref();
    // Where it goes back to, even if a reset comes before its close-up.
    _activeSavedPosition = hit->WorldPosition();
    _activeSavedRotation = hit->WorldRotation();
    Logger().Write("Hit: " + hit->Name());
  }
}

// Cuts the running stage short and returns whether it did. Only the turn and the unhurried pose
// can be hurried, so a second call during the quick landing returns false.
bool WheelController::Hurry() {
  Node* wheel = objects.wheel.Get();
  Node* pieces = objects.wheelPieces.Get();
  if (!wheel || !pieces) return false;
  if (_stage == SpinStage::Turning) {
    // The turn stops where it was going: the rest of its way, forwards, in a blink.
    _stage = SpinStage::Landing;
    _lastSpin.turnHurried = true;
    // The old turn has to go, or its own completion would run Detect and AfterSpin besides the one
    // set below.
    Tweens().Kill(pieces);
    Tweens().Kill(wheel, true);
    if (Node* pin = _pin.Get()) Tweens().Kill(pin, true);
    for (size_t i = 0; i < pieces->ChildCount(); i += 3) Tweens().Kill(&pieces->Child(i), true);
    const glm::quat q = pieces->LocalRotation();
    // Reads the angle straight from the quaternion, which is valid because the holder turns about
    // z alone.
    const float now = glm::degrees(2.0f * std::atan2(q.z, q.w));
    // Drops the whole turns still to go and keeps the way forward, from 0 up to 360 degrees. For a
    // target of 970.5 at 200 now, 770.5 becomes 50.5; a difference of -30 becomes 330, so the
    // wheel never runs backwards.
    const float rest = std::fmod(std::fmod(_lastSpin.turnDegrees - now, 360.0f) + 720.0f, 360.0f);
    nt::Turn(*pieces, {0, 0, 1}, rest, kHurrySeconds).SetEase(Ease::OutCubic).OnComplete([this] {
      Detect();
      AfterSpin();
    });
    return true;
  }
  if (_stage == SpinStage::Posing) {
    _poseHurried = _lastSpin.poseHurried = true;
    // Starts again from where the wheel is now, towards the same stored target.
    Pose(kHurrySeconds);
    return true;
  }
  return false;
}

void WheelController::AfterSpin() {
  if (_actionBasic) _actionBasic(true);
  Random& rng = Rng();
  // Drawn one by one because declarators are evaluated from left to right; as arguments of a
  // constructor call the order of the draws would be open.
  const float px = rng.Range(-2.f, 1.f), py = rng.Range(-1.f, 1.f), pz = rng.Range(-1.f, 5.f);
  const float rx = rng.Range(-5.f, 0.f), ry = rng.Range(-6.f, 5.f), rz = rng.Range(-5.f, 0.f);
  const glm::vec3 pose = engine::EulerFromQuat(wheelRotPlayer);
  _poseRotation = engine::QuatFromEuler(pose + glm::vec3(rx, ry, rz));
  _posePosition = InParent(wheelPosPlayer + glm::vec3(px, py, pz));
  // The target is kept in members, so that Hurry can call Pose again without drawing a new one.
  Pose(1);
  // Offered a second time, as a spin can be hurried once in its turn and once in its pose.
  if (_stage == SpinStage::Posing && onHurryable) onHurryable();
}

void WheelController::Pose(double seconds) {
  Node* wheelNode = objects.wheel.Get();
  if (!wheelNode) return;
  Node& wheel = *wheelNode;
  // Clears the rest of the shake, or the slower pose when hurried, so that just one move is left
  // to call ArriveAtSlice.
  Tweens().Kill(&wheel);
  // Less than a second counts as hurried: the stage becomes Arriving, which Hurry does not accept
  // again, and the easing loses its overshoot.
  const bool brief = seconds < 1;
  _stage = brief ? SpinStage::Arriving : SpinStage::Posing;
  nt::Rotate(wheel, _poseRotation, seconds).SetEase(brief ? Ease::OutCubic : Ease::InOutQuart);
  nt::MoveLocal(wheel, _posePosition, seconds)
      .SetEase(brief ? Ease::OutCubic : Ease::InOutBack, 3)
      .OnComplete([this] { ArriveAtSlice(); });
}

void WheelController::ArriveAtSlice() {
  // Cleared before the callbacks, so a Hurry made from actionEnd finds nothing to cut short.
  _stage = SpinStage::None;
  // With a slice found, _isSpinning stays true until its close-up turn ends half a second later,
  // although actionEnd is already called below.
  if (Node* piece = _activePiece.Get()) {
    AnimateActivePiece(*piece);
  } else {
    // No close-up to end the spin: it ends here.
    _isSpinning = false;
    SetPinWatching(false);
  }
  CreateParticles();
  Sound::Play(SoundEffect::RevealSting);
  if (_actionEnd) _actionEnd(true);
}

void WheelController::AnimateActivePiece(Node& piece) {
  Logger().Write("Piece active " + piece.Name());
  if (auto* renderer = piece.GetComponent<engine::MeshRenderer>())
    if (renderer->GetMaterial()) {
      _activeMaterial = renderer->MaterialRef();
      // Remembered so that PutActivePieceBack can restore it on the same material.
      _activeOcclusion = _activeMaterial->occlusionStrength;
      _activeMaterial->occlusionStrength = 0;
    }
  // Replaces the place noted by Detect, since the wheel has moved into its close pose in the
  // meantime and the slice with it.
  _activeSavedPosition = piece.WorldPosition();
  _activeSavedRotation = piece.WorldRotation();
  Node* p = &piece;
  nt::MoveWorld(piece, _activeSavedPosition + glm::vec3(2, 2, -2), 0.5)
      .SetEase(Ease::OutBack)
      .OnComplete([this, p] {
        // The hover starts from the point the move has reached and loops until PutActivePieceBack
        // kills it.
        nt::PathLocal(*p, FloatPath(p->LocalPosition(), kHoverAmplitude), kFloatSeconds, true, 10)
            .SetEase(Ease::Linear)
            .SetLoops(-1);
        PunchLetters(*p);
      });
  nt::Rotate(piece, piece.LocalRotation() * engine::QuatFromEuler({25, -15, 0}), 0.5)
      .SetEase(Ease::InOutBack)
      .OnComplete([this] {
        _isSpinning = false;
        SetPinWatching(false);
      });
  if (Node* outline = Outline(piece)) outline->SetActive(true);
}

void WheelController::PunchLetters(Node& piece) {
  Node* canvas = piece.Find("Canvas");
  Node* textNode = canvas ? canvas->Find("Text") : nullptr;
  auto* text = textNode ? textNode->GetComponent<engine::Text>() : nullptr;
  if (!text) return;
  const int n = text->VisibleCharacterCount();
  if (n <= 0) return;
  auto letters = Tweens().MakeSequence();
  letters.SetTarget(textNode);
  // The letters' starts are spread over a fifth of a second whatever the length: four letters
  // begin at 0, 0.05, 0.1 and 0.15 s.
  for (int k = 0; k < n; ++k)
    letters.Insert(static_cast<double>(k) / 5 / n,
                   nt::PunchCharacter(*textNode, k, {0, 0, -10}, 0.5, 0, 1));
  letters.SetLoops(2);
}

void WheelController::CreateParticles() {
  Node* templ = objects.particle.Get();
  Node* parent = objects.wheelParent.Get();
  if (!templ || !parent || !objects.wheel) return;
  // The template is moved to the wheel before copying, as the copies are given no position of
  // their own.
  templ->SetWorldPosition(objects.wheel->WorldPosition());
  // Drops the references to pieces that are gone, so the list does not grow from spin to spin.
  _particles.erase(std::remove_if(_particles.begin(), _particles.end(),
                                  [](const engine::NodeRef& ref) { return !ref; }),
                   _particles.end());
  Random& rng = Rng();
  for (int i = 0; i < particleNumber; ++i) {
    Node& copy = engine::Instantiate(*templ, *parent);
    copy.SetActive(true);
    if (!confettiMaterials.empty())
      if (auto* renderer = copy.GetComponent<engine::MeshRenderer>())
        renderer->SetSharedMaterial(
            confettiMaterials[static_cast<size_t>(i) % confettiMaterials.size()]);
    // The uneven steps spread the angles without random draws: piece 10 gets 170, 290 and 10
    // degrees.
    copy.SetLocalEulerAngles({static_cast<float>(i * 53 % 360), static_cast<float>(i * 29 % 360),
                              static_cast<float>(i * 37 % 360)});
    const float t = rng.Range(1.f, 5.f);
    const int a = rng.Range(0, 30);
    const int b = rng.Range(10, 50);
    const int c = rng.Range(-50, -30);
    const float s = rng.Range(0.25f, 2.f);
    copy.SetLocalScale(copy.LocalScale() * s);
    // The two relative moves add up: the rise is over after three quarters of the piece's life,
    // while the fall runs to its end. With t = 4 the rise stops at 3 s.
    nt::MoveLocalBy(copy, {static_cast<float>(a), static_cast<float>(b), 0}, 0.75 * t)
        .SetEase(Ease::OutQuart);
    nt::MoveLocalBy(copy, {0, static_cast<float>(c), 0}, t).SetEase(Ease::OutQuart);
    // The piece shrinks to nothing over its life t and then removes itself.
    nt::Scale(copy, 0.0f, t).SetEase(Ease::OutQuart).OnComplete([piece = copy.Ref()] {
      if (Node* node = piece.Get()) node->Destroy();
    });
    _particles.push_back(copy.Ref());
  }
}

// Counts the live pieces only; references to destroyed ones stay in the list until the next burst.
size_t WheelController::ParticleCount() const {
  return static_cast<size_t>(std::count_if(_particles.begin(), _particles.end(),
                                           [](const engine::NodeRef& ref) { return bool(ref); }));
}

void WheelController::WheelMoveOut() {
  auto& o = objects;
  // The 0.35 s delay of the moves below gives the slice time to get back into the wheel first.
  PutActivePieceBack(0.35);
  Node* wheel = o.wheel.Get();
  Node* pieces = o.wheelPieces.Get();
  if (!wheel || !pieces) return;
  Tweens().Kill(wheel);
  nt::MoveLocalAxis(*wheel, 0, InParent({-42, 0, 0}).x, 0.6).SetEase(Ease::InBack).SetDelay(0.35);
  nt::Turn(*pieces, {0, 0, 1}, -45, 0.5).SetEase(Ease::InBack).SetDelay(0.35);
}

// The same exit as WheelMoveOut, but with no delay and in 0.3 s instead of 0.6 s.
void WheelController::WheelMoveOutBriefly() {
  auto& o = objects;
  PutActivePieceBack(kHurrySeconds);
  Node* wheel = o.wheel.Get();
  Node* pieces = o.wheelPieces.Get();
  if (!wheel || !pieces) return;
  Tweens().Kill(wheel);
  nt::MoveLocalAxis(*wheel, 0, InParent({-42, 0, 0}).x, 0.3).SetEase(Ease::InCubic);
  nt::Turn(*pieces, {0, 0, 1}, -45, 0.3).SetEase(Ease::InCubic);
}

void WheelController::PutActivePieceBack(double duration) {
  // The material keeps its lighter shading only for the close-up.
  if (auto material = std::exchange(_activeMaterial, nullptr))
    material->occlusionStrength = _activeOcclusion;
  Node* piece = _activePiece.Get();
  // Emptied before the early return, so a second call has no slice to move and a later miss cannot
  // pick up the old one.
  _activePiece = {};
  if (!piece) return;
  // The hover loops without end and would pull against the way back.
  Tweens().Kill(piece);
  if (duration > 0) {
    nt::MoveWorld(*piece, _activeSavedPosition, duration);
    nt::WorldRotate(*piece, _activeSavedRotation, duration);
  } else {
    piece->SetWorldPosition(_activeSavedPosition);
    piece->SetWorldRotation(_activeSavedRotation);
  }
  if (Node* outline = Outline(*piece)) outline->SetActive(false);
}

void WheelController::ResetWheelElements(double duration) {
  auto& o = objects;
  Node* wheel = o.wheel.Get();
  Node* pieces = o.wheelPieces.Get();
  if (!wheel || !pieces) return;
  // Has to come first: the saved place is in world coordinates and fits only while the holder and
  // the wheel have not moved.
  PutActivePieceBack(0);
  if (Node* pin = _pin.Get()) Tweens().Kill(pin);
  Tweens().Kill(pieces);
  // Set at once and not eased, because Turn measures the slices' angles from zero rotation.
  pieces->SetLocalRotation(glm::quat(1, 0, 0, 0));
  Tweens().Kill(wheel);
  nt::MoveLocal(*wheel, InParent(wheelPosStart), duration).SetEase(Ease::InOutBack);
  nt::Rotate(*wheel, wheelRotStart, duration).SetEase(Ease::InOutSine);
  if (Node* parent = o.wheelParent.Get()) Tweens().Kill(parent);
}

void WheelController::SetRingColor(const engine::Color& color) {
  if (!_ring) return;
  if (Node* outer = _ring->Find("Outter_ring")) nt::MaterialColor(*outer, color, 0.3);
}

void WheelController::RestartIntroWheel() {
  _steps.Start([this]() -> engine::Task {
    // Hidden while the reset runs; Intro shows the wheel again once it is in its intro pose.
    if (objects.wheel) objects.wheel->SetActive(false);
    ResetWheelElements(0.5);
    co_await engine::Wait(0.5);
    _isIdle = true;
    _isSpinning = false;
    co_await Intro();
  });
}

// Lights the back disk in its own colour at strength k: 0.25 while idle, 1 during a spin.
void WheelController::SetGlow(float k) {
  if (!objects.wheelBackDisk) return;
  auto* renderer = objects.wheelBackDisk->GetComponent<engine::MeshRenderer>();
  engine::Material* material = renderer ? renderer->GetMaterial() : nullptr;
  if (!material) return;
  material->emissionEnabled = true;
  material->emissionColor = material->color * k;
}

glm::vec3 WheelController::InParent(glm::vec3 world) const {
  // Shifts a world pose by the parent's resting place as noted in Enable, before the float began.
  // With the parent at (0, 2, 75), the world point (0, 2, 75) becomes (0, 0, 0).
  return world - _parentOrigin;
}

void WheelController::SetPinWatching(bool on) {
  if (_pin)
    if (auto* trigger = _pin->GetComponent<engine::Trigger>()) trigger->enabled = on;
}

void WheelController::OnPieceEnteredPin() {
  // The trigger is already on during the reset, but ticks are heard only once Turn has set this
  // flag.
  if (!_isSpinning) return;
  Sound::Play(SoundEffect::PinTick);
  Vibration::Vibrate(100);
}

std::string WheelController::LabelOf(const Node& slice) {
  Node* canvas = slice.Find("Canvas");
  Node* textNode = canvas ? canvas->Find("Text") : nullptr;
  auto* text = textNode ? textNode->GetComponent<engine::Text>() : nullptr;
  return text ? text->GetText() : std::string();
}

Node* WheelController::Outline(Node& piece) {
  // Looks at direct children only and returns null when the slice has no outline.
  for (const auto& child : piece.Children())
    if (child->Name() == "Outline") return child.get();
  return nullptr;
}

}  // namespace quillora
