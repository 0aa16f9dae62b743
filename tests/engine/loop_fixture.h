#pragma once
// A fresh context per test with its engine at hand.

#include "engine/engine.h"
#include "tests/support/test_context.h"

namespace quillora::testing {

class EngineTest : public ContextTest {
 protected:
  engine::Engine& eng() { return engine::Current(); }
  engine::TweenManager& tweens() { return eng().Tweens(); }
  int64_t frame() { return ctx().Clock().FrameCount(); }
};

}  // namespace quillora::testing
