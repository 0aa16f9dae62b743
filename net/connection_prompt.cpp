/*
 * Answers connection prompts from a queue, without a screen, and holds the prompt in use with its
 * flags in the current context.
 */
#include "net/connection_prompt.h"

#include "engine/tasks/awaiters.h"
#include "platform/context.h"

namespace quillora {

engine::TaskOf<bool> HeadlessConnectionPrompt::Ask(int64_t responseCode, bool isCancellable) {
  _shown.push_back({responseCode, isCancellable});
  Answer answer{isCancellable, 0};
  if (!_answers.empty()) {
    // Taken before any wait, so overlapping calls cannot get the same answer.
    answer = _answers.front();
    _answers.pop_front();
  }
  for (int i = 0; i < answer.afterFrames; ++i) co_await engine::NextFrame();
  co_return answer.giveUp;
}

ConnectionPromptState::ConnectionPromptState()
    : _flags(std::make_shared<ConnectionPromptFlags>()),
      _prompt(std::make_shared<HeadlessConnectionPrompt>()) {}

void ConnectionPromptState::SetPrompt(std::shared_ptr<ConnectionPrompt> prompt) {
  // Null brings back a fresh headless prompt, so there is still one to ask.
  _prompt = prompt ? std::move(prompt) : std::make_shared<HeadlessConnectionPrompt>();
}

ConnectionPromptState& ConnectionPromptGate() {
  return Context::Current().State<ConnectionPromptState>();
}

}  // namespace quillora
