#include "engine/tasks/step_loop.h"

#include "engine/tasks/step_owner.h"
#include "platform/context.h"

namespace quillora::engine {

StepLoop::StepLoop(Context& context)
    : _log(context.Logger()), _scheduler(context.Clock(), context.Logger()) {}

StepLoop::~StepLoop() {
  DetachOwners();
}

StepLoop& StepLoop::Current() {
  return Context::Current().State<StepLoop>();
}

void StepLoop::DetachOwners() {
  // Each owner leaves the list before it lets go of its steps: destroying a step can destroy
  // further owners (a step's locals), and those unlink themselves from a list that must then
  // still be whole.
  while (_owners) {
    StepOwner* owner = _owners;
    Unbind(*owner);
    owner->Detach();
  }
  _scheduler.DetachAll();
}

void StepLoop::Bind(StepOwner& owner) {
  owner._prev = nullptr;
  owner._next = _owners;
  if (_owners) _owners->_prev = &owner;
  _owners = &owner;
}

void StepLoop::Unbind(StepOwner& owner) {
  if (owner._prev)
    owner._prev->_next = owner._next;
  else if (_owners == &owner)
    _owners = owner._next;
  if (owner._next) owner._next->_prev = owner._prev;
  owner._prev = owner._next = nullptr;
}

}  // namespace quillora::engine
