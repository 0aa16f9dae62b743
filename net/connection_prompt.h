#pragma once
// The connection prompt that a failing mandatory request waits behind, and the process-wide
// gate in front of it: at most one prompt is open, and every mandatory request that fails
// while it is open takes its answer instead of opening another.
//
// The view that shows the prompt is a screen's business; here it is the ConnectionPrompt
// interface. HeadlessConnectionPrompt answers as it is told (tests, headless runs).

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/tasks/task.h"

namespace quillora {

class ConnectionPrompt {
 public:
  virtual ~ConnectionPrompt() = default;
  // Shows the prompt for a request that failed with `responseCode` and completes with the
  // players' choice: true to give up, false to retry. For a request that is not cancellable
  // the gate treats every answer as retry.
  virtual engine::TaskOf<bool> Ask(int64_t responseCode, bool isCancellable) = 0;
};

// Answers from a queue, each after a number of frames; with the queue empty it answers at once:
// give up for a cancellable request, retry otherwise.
class HeadlessConnectionPrompt : public ConnectionPrompt {
 public:
  struct Answer {
    bool giveUp = true;
    int afterFrames = 0;
  };
  struct Asked {
    int64_t responseCode;
    bool isCancellable;
  };

  void QueueAnswer(Answer answer) { _answers.push_back(answer); }
  const std::vector<Asked>& Shown() const { return _shown; }

  engine::TaskOf<bool> Ask(int64_t responseCode, bool isCancellable) override;

 private:
  std::deque<Answer> _answers;
  std::vector<Asked> _shown;
};

// The gate's process-wide state (Context::Current().State<ConnectionPromptState>()). The flags
// live behind a shared pointer so that a prompt step destroyed after the context's states can
// still close the gate it opened.
struct ConnectionPromptFlags {
  bool _isConnectionPopupOpen = false;  // a connection prompt is showing
  bool _isPopupCancel = false;          // the last prompt's answer: true = give up
  bool _ignorePopups = false;           // every mandatory failure gives up at once
};

class ConnectionPromptState {
 public:
  ConnectionPromptState();
  ConnectionPromptFlags& Flags() { return *_flags; }
  const std::shared_ptr<ConnectionPromptFlags>& SharedFlags() const { return _flags; }
  // The prompt in use; a HeadlessConnectionPrompt until a screen sets its own.
  const std::shared_ptr<ConnectionPrompt>& Prompt() const { return _prompt; }
  void SetPrompt(std::shared_ptr<ConnectionPrompt> prompt);

 private:
  std::shared_ptr<ConnectionPromptFlags> _flags;
  std::shared_ptr<ConnectionPrompt> _prompt;
};

// The current context's gate.
ConnectionPromptState& ConnectionPromptGate();

}  // namespace quillora
