/*
 * Checks what happens between a request's failure and its result: the gate waits, may show a
 * prompt, and answers either give up or retry. The first tests call ShowErrorDialog directly and
 * count frames exactly; later ones send real requests to the content server or an EchoServer,
 * where the exchange itself takes an unknown number of frames. Answers for the headless prompt are
 * queued before the failure that uses them, as a give-up flag and the frames the players take. The
 * list of shown prompts grows during a test, so loops compare its size before and after.
 */
#include <gtest/gtest.h>

#include <chrono>

#include <nlohmann/json.hpp>

#include "net/http_utility.h"
#include "tests/http/http_fixture.h"

namespace quillora::testing {
namespace {

using namespace HttpUtility;
using Answer = HeadlessConnectionPrompt::Answer;

// Serves both as the file written under the content root and as the key of the fault rules, so the
// two must stay the same path.
constexpr const char* kPath = "v2/challenges/kv/en/5";

class PromptGateTest : public HttpTest {
 protected:
  // The cast is unchecked, so these tests depend on the context having installed a headless
  // prompt.
  HeadlessConnectionPrompt& prompt() {
    return static_cast<HeadlessConnectionPrompt&>(*ConnectionPromptGate().Prompt());
  }
  int64_t frame() { return eng().Clock().FrameCount(); }
};

// At 60 frames a second the 0.5 s wait is 30 frames and the 1.5 s wait for code 599 is 90. The
// last row adds the players' 12 frames to the 30, which gives 42. Only the cancellable 404 gives
// up without a prompt; the same code on a request that can't be cancelled has to ask.
TEST_F(PromptGateTest, WaitsThenGivesUpOrAsksByCodeAndCancellability) {
  struct Case {
    int64_t code;
    bool cancellable;
    std::optional<Answer> answer;
    bool giveUp;
    bool prompted;
    int frames;
  };
  for (const Case& c : {
           Case{404, true, std::nullopt, true, false, 30},  // 0.5 s, then gives up by itself
           Case{404, false, Answer{false, 0}, false, true, 30},
           Case{599, true, Answer{false, 0}, false, true, 90},  // 1.5 s before the prompt
           Case{599, false, Answer{true, 0}, false, true, 90},  // can only retry
           Case{500, true, Answer{true, 12}, true, true, 42},   // the players take 12 frames
       }) {
    SCOPED_TRACE(::testing::Message() << c.code << (c.cancellable ? " cancellable" : ""));
    if (c.answer) prompt().QueueAnswer(*c.answer);
    const size_t shown = prompt().Shown().size();
    const int64_t start = frame();
    EXPECT_EQ(Await(ShowErrorDialog(c.code, c.cancellable)), c.giveUp);
    // An exact match is possible because no network is involved: only game time decides when the
    // dialog ends.
    EXPECT_EQ(frame() - start, c.frames);
    EXPECT_EQ(prompt().Shown().size() - shown, c.prompted ? 1u : 0u);
    EXPECT_FALSE(ConnectionPromptGate().Flags()._isConnectionPopupOpen);
    // The flag keeps the last answer after the gate has closed, so it is compared with this row's
    // result.
    EXPECT_EQ(ConnectionPromptGate().Flags()._isPopupCancel, c.giveUp);
  }
}

// The request isn't cancellable, so the usual path would prompt and could only retry. With popups
// ignored the answer is to give up, in the same frame and without a prompt.
TEST_F(PromptGateTest, IgnoringPopupsGivesUpAtOnce) {
  ConnectionPromptGate().Flags()._ignorePopups = true;
  const int64_t start = frame();
  EXPECT_TRUE(Await(ShowErrorDialog(500, false)));
  EXPECT_EQ(frame(), start);
  EXPECT_TRUE(prompt().Shown().empty());
}

TEST_F(PromptGateTest, FailuresWhileAPromptIsOpenTakeItsAnswer) {
  for (bool giveUp : {true, false}) {
    prompt().QueueAnswer({giveUp, 5});
    std::optional<bool> first, second;
    engine::StepOwner owner;
    owner.Start([&]() -> engine::Task { first = co_await ShowErrorDialog(500, true); });
    // After 10 frames the first failure is still in its 30-frame wait, so the gate is taken
    // although no prompt is showing yet. The second failure joins it there instead of starting its
    // own 90-frame wait.
    eng().RunFrames(10);
    owner.Start([&]() -> engine::Task { second = co_await ShowErrorDialog(599, true); });
    ASSERT_TRUE(PumpUntil([&] { return first && second; }));
    EXPECT_EQ(*first, giveUp);
    EXPECT_EQ(*second, giveUp);
  }
  // Two rounds with two failures each make four failures but only two prompts.
  EXPECT_EQ(prompt().Shown().size(), 2u) << "one prompt per round";
}

TEST_F(PromptGateTest, AnAbandonedPromptClosesTheGateWithRetry) {
  // An answer that takes 1000 frames keeps the prompt open well past the 40 frames run below, so
  // the opener is sure to go away before it is answered.
  prompt().QueueAnswer({true, 1000});
  auto opener = std::make_unique<engine::StepOwner>();
  opener->Start([]() -> engine::Task { co_await ShowErrorDialog(500, true); });
  std::optional<bool> waiter;
  engine::StepOwner other;
  other.Start([&]() -> engine::Task { waiter = co_await ShowErrorDialog(500, true); });
  // Long enough to pass the 30-frame wait and have the prompt on screen.
  eng().RunFrames(40);
  EXPECT_EQ(prompt().Shown().size(), 1u);
  opener.reset();  // its screen went away mid-prompt
  EXPECT_FALSE(ConnectionPromptGate().Flags()._isConnectionPopupOpen);
  ASSERT_TRUE(PumpUntil([&] { return waiter.has_value(); }));
  // The queued answer was to give up, so false shows that the waiter was released with a retry and
  // did not receive that answer.
  EXPECT_FALSE(*waiter);
}

// The rows follow a request from its first failure to its final response. In the last one
// "count:1" uses the fault up on the first attempt, so the retry gets 200. The frame counts are
// lower bounds, because the exchange over the socket adds frames of its own.
TEST_F(PromptGateTest, MandatoryFailuresGoThroughTheGate) {
  WriteContent(kPath, R"({"challenges":[]})");
  struct Case {
    const char* what;
    const char* fault;
    bool mandatory;
    bool cancellable;
    std::optional<Answer> answer;
    bool success;
    int64_t code;
    size_t prompts;
    int minFrames;
  };
  for (const Case& c : {
           Case{"optional 404", "status:404", false, true, std::nullopt, false, 404, 0, 0},
           Case{"cancellable 404", "status:404", true, true, std::nullopt, false, 404, 0, 30},
           Case{"no connection", "drop", true, true, Answer{true, 0}, false, 599, 1, 90},
           Case{"retry then success", "status:500,count:1", true, false, Answer{false, 0}, true,
                200, 1, 30},
       }) {
    SCOPED_TRACE(c.what);
    // Three of the rules have no count and would otherwise go on failing the requests of later
    // rows.
    Server().ClearFaults();
    AddFault(std::string(kPath) + "=" + c.fault);
    if (c.answer) prompt().QueueAnswer(*c.answer);
    const size_t shown = prompt().Shown().size();
    const int64_t start = frame();
    // The gate is open from its first wait to its answer; sampling it every frame shows
    // whether a request went through it, however long the exchange itself took.
    std::optional<HttpResponse<nlohmann::json>> response;
    bool gateOpened = false;
    // Declared after the response it writes to, so if the assertion below leaves the test early,
    // the step is destroyed before the variables it refers to.
    engine::StepOwner owner;
    owner.Start([&]() -> engine::Task {
      response =
          co_await GetAsync<nlohmann::json>(ServerUrl(kPath), {}, c.mandatory, c.cancellable);
    });
    ASSERT_TRUE(PumpUntil([&] {
      gateOpened = gateOpened || ConnectionPromptGate().Flags()._isConnectionPopupOpen;
      return response.has_value();
    }));
    EXPECT_EQ(response->Success, c.success);
    EXPECT_EQ(response->ResponseCode, c.code);
    EXPECT_EQ(prompt().Shown().size() - shown, c.prompts);
    EXPECT_GE(frame() - start, c.minFrames);
    EXPECT_EQ(gateOpened, c.mandatory) << "only mandatory failures go through the gate";
  }
}

// In the first round "count:2" fails one attempt of each request, so after the shared retry both
// get 200. The second round's fault has no count, and giving up leaves both with 503. Either way a
// single queued answer serves two requests.
TEST_F(PromptGateTest, TwoMandatoryRequestsFailingTogetherShareOnePrompt) {
  WriteContent(kPath, R"({"challenges":[]})");
  struct Round {
    const char* fault;
    bool giveUp;
    int64_t code;
  };
  for (const Round& round :
       {Round{"status:503,count:2", false, 200}, Round{"status:503", true, 503}}) {
    SCOPED_TRACE(round.fault);
    Server().ClearFaults();
    AddFault(std::string(kPath) + "=" + round.fault);
    prompt().QueueAnswer({round.giveUp, 3});
    const size_t shown = prompt().Shown().size();
    std::optional<HttpResponse<nlohmann::json>> a, b;
    engine::StepOwner owner;
    owner.Start([&]() -> engine::Task {
      a = co_await GetAsync<nlohmann::json>(ServerUrl(kPath), {}, true, true);
    });
    owner.Start([&]() -> engine::Task {
      b = co_await GetAsync<nlohmann::json>(ServerUrl(kPath), {}, true, true);
    });
    // Both replies arrive before any game time passes, however long this machine takes to
    // serve them; with real pauses a slow second reply could miss the first one's prompt.
    ASSERT_TRUE(PumpWithInstantReplies([&] { return a && b; }));
    EXPECT_EQ(a->ResponseCode, round.code);
    EXPECT_EQ(b->ResponseCode, round.code);
    EXPECT_EQ(prompt().Shown().size() - shown, 1u);
  }
}

TEST_F(PromptGateTest, EachOperationKeepsItsOwnPromptRules) {
  EchoServer server;
  const std::string url500 = server.Url("/fail/500"), url409 = server.Url("/fail/409");
  const ByteArray body{'{', '}'};
  const FormData form{{"a", std::string("b")}};
  using Outcome = std::pair<int64_t, std::string>;
  // Reduces the different response types to a code and a message, so that one table can hold every
  // operation. The task is taken by value and so lives in this coroutine's frame while it is
  // awaited.
  auto outcome = [](auto task) -> engine::TaskOf<Outcome> {
    auto response = co_await task;
    co_return Outcome{response.ResponseCode, response.Message};
  };
  struct Case {
    const char* what;
    // A function rather than a started task, so the request is made only when its row is reached,
    // after the answer is queued and the counters are read.
    std::function<engine::TaskOf<Outcome>()> run;
    int64_t code;
    size_t prompts;
    bool cancelled;
  };
  // Every prompt answers "give up"; a request that is not cancellable can only retry, so
  // those cases fail with 4xx (no prompt) or are GET bytes (prompted once, never retried).
  Case cases[] = {
      {"POST bytes",
       [&] { return outcome(PostAsync<nlohmann::json>(url500, body, {}, true, true)); }, 500, 1,
       true},
      {"POST form",
       [&] { return outcome(PostAsync<nlohmann::json>(url500, form, {}, true, true)); }, 500, 1,
       false},
      {"PUT", [&] { return outcome(PutAsync<nlohmann::json>(url500, body, {}, true, true)); }, 500,
       1, true},
      {"DELETE", [&] { return outcome(DeleteAsync(url500, {}, true, true)); }, 500, 1, false},
      {"resize form",
       [&] { return outcome(ResizeTextureAsync<ByteArray>(url500, form, {}, true, true)); }, 500, 1,
       false},
      {"POST bytes 4xx",
       [&] { return outcome(PostAsync<nlohmann::json>(url409, body, {}, true, false)); }, 409, 0,
       false},
      {"POST form 4xx",
       [&] { return outcome(PostAsync<nlohmann::json>(url409, form, {}, true, false)); }, 409, 0,
       false},
      {"PUT 4xx", [&] { return outcome(PutAsync<nlohmann::json>(url409, body, {}, true, false)); },
       409, 0, false},
      {"DELETE 4xx", [&] { return outcome(DeleteAsync(url409, {}, true, false)); }, 409, 0, false},
      {"GET bytes", [&] { return outcome(GetBytesAsync(url500, {}, true, false)); }, 500, 1, false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rows that show no prompt leave this answer in the queue. That does no harm, as each row
    // queues the same one.
    prompt().QueueAnswer({true, 0});
    const size_t shown = prompt().Shown().size();
    const int hits = server.FailHits();
    auto [code, message] = Await(c.run());
    EXPECT_EQ(code, c.code);
    // Giving up replaces the message with "Cancelled" only for POST bytes and PUT; the form,
    // DELETE and resize operations give up too but keep another message.
    EXPECT_EQ(message == "Cancelled", c.cancelled) << message;
    EXPECT_EQ(prompt().Shown().size() - shown, c.prompts);
    EXPECT_EQ(server.FailHits() - hits, 1) << "no retry after giving up";
  }
}

TEST_F(PromptGateTest, CancellationAbortsTheRequestAndLeavesTheResponseEmpty) {
  WriteContent(kPath, R"({"challenges":[]})");
  // The delay of 1500 ms keeps the request in flight during the three frames below, so there is
  // something to cancel.
  AddFault(std::string(kPath) + "=delay:1500");
  CancellationSource source;
  std::optional<HttpResponse<nlohmann::json>> response;
  engine::StepOwner owner;
  owner.Start([&]() -> engine::Task {
    response = co_await GetAsync<nlohmann::json>(ServerUrl(kPath), {}, source.Token(), true, true);
  });
  eng().RunFrames(3);
  EXPECT_EQ(client().Pending(), 1u);
  source.Cancel();
  // The cancellation takes effect when the next frame runs, and that one frame is enough to finish
  // the operation.
  eng().RunFrames(1);
  ASSERT_TRUE(response);
  EXPECT_FALSE(response->Success);
  // Code 0 with an empty message sets a cancelled request apart from a lost connection, which
  // reports 599.
  EXPECT_EQ(response->ResponseCode, 0);
  EXPECT_TRUE(response->Message.empty());
  EXPECT_EQ(client().Pending(), 0u);
  EXPECT_TRUE(prompt().Shown().empty());

  // A signal raised before the start sends nothing.
  HttpResponse<Texture> picture =
      Await(GetTextureAsync(ServerUrl("x.png"), {}, source.Token(), true, true));
  EXPECT_FALSE(picture.Success);
  EXPECT_EQ(picture.ResponseCode, 0);
}

// Destroying the owner destroys the coroutine waiting in it, so there is no result to look at. The
// sign that the request was dropped is the client's pending count, which falls to 0 one frame
// later, long before the 3000 ms reply is due.
TEST_F(PromptGateTest, AStepDestroyedMidRequestAbortsIt) {
  WriteContent(kPath, R"({"challenges":[]})");
  AddFault(std::string(kPath) + "=delay:3000");
  auto owner = std::make_unique<engine::StepOwner>();
  owner->Start([this]() -> engine::Task { co_await GetAsync<nlohmann::json>(ServerUrl(kPath)); });
  eng().RunFrames(2);
  EXPECT_EQ(client().Pending(), 1u);
  owner.reset();
  eng().RunFrames(1);
  EXPECT_EQ(client().Pending(), 0u);
}

// Time-outs scaled down a hundredfold: the 60 s of a GET become 0.6 s.
class ShortTimeoutTest : public PromptGateTest {
 protected:
  double TimeoutScale() const override { return 0.01; }
};

TEST_F(ShortTimeoutTest, AReplySlowerThanTheTimeOutIsANoConnectionFailure) {
  WriteContent(kPath, R"({"challenges":[]})");
  AddFault(std::string(kPath) + "=delay:3000");
  // Read after AddFault has started the server, so its start-up time isn't counted.
  const auto start = std::chrono::steady_clock::now();
  HttpResponse<nlohmann::json> response = Await(GetAsync<nlohmann::json>(ServerUrl(kPath)));
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_FALSE(response.Success);
  EXPECT_EQ(response.ResponseCode, 599);
  // The scaled time-out is 0.6 s, and 0.59 leaves a little room for rounding. The upper bound lies
  // below the 3 s delay, so passing it shows that the reply wasn't waited for.
  EXPECT_GE(elapsed, 0.59);
  EXPECT_LT(elapsed, 2.0);
}

}  // namespace
}  // namespace quillora::testing
