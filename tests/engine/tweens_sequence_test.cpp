/*
 * Plays timelines built from linear tweens, pauses and callbacks through the fixture's engine, and
 * checks on which frame each part starts, ends or is killed. Note writes a name and the current
 * frame into events, so one comparison covers both order and timing, while Linear drives plain
 * floats that the tests read between frames. The expected frames rest on 60 frames a second: 0.5 s
 * is frame 30. A sequence is put together first and then played by running frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/loop_fixture.h"

namespace quillora::testing {
namespace {

using namespace engine;

class SequenceTest : public EngineTest {
 protected:
  std::vector<std::string> events;
  // The frame is read when the callback runs, not when Note is called, so the entry shows the
  // moment of the event.
  std::function<void()> Note(std::string name) {
    return [this, name] { events.push_back(name + " @" + std::to_string(frame())); };
  }
  // The tween writes through the reference, so the float must outlive every frame that still plays
  // it. With linear easing, half the time gives half the distance, which the midway checks rely
  // on.
  Tween Linear(float& v, float from, float to, double duration) {
    return tweens()
        .FromTo<float>([&v](float x) { v = x; }, from, to, duration)
        .SetEase(Ease::Linear);
  }
};

TEST_F(SequenceTest, CallbacksAndTweensRunOnTheirExactFrames) {
  float x = -1, y = -1;
  Sequence seq = tweens().MakeSequence();
  seq.InsertCallback(0, Note("start"));
  seq.AppendInterval(0.5);
  seq.AppendCallback(Note("A"));
  seq.Append(Linear(x, 0, 1, 0.25).OnStart(Note("x start")).OnComplete(Note("x done")));
  // Joins at x's start, 0.5, and runs to 1.0. That moves the end of the timeline, so C lands at
  // 1.0 and not at 0.75, where x ends.
  seq.Join(Linear(y, 0, 1, 0.5));
  seq.InsertCallback(0.1, Note("B"));
  seq.AppendCallback(Note("C"));
  seq.OnComplete(Note("sequence done"));
  EXPECT_DOUBLE_EQ(seq.Duration(), 1.0);

  eng().RunFrames(45);
  EXPECT_EQ(x, 1);
  EXPECT_NEAR(y, 0.5f, 1e-5f);
  eng().RunFrames(30);
  EXPECT_EQ(y, 1);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(events, (std::vector<std::string>{"start @1", "B @6", "A @30", "x start @30",
                                              "x done @45", "C @60", "sequence done @60"}));
}

TEST_F(SequenceTest, AppendPlacesAtTheCurrentEndAndJoinWithTheLastPlaced) {
  // Slices land one after another; the pin's drop is appended while slice count-3 is placed,
  // so it starts when that slice has landed and ends together with the last one.
  const int count = 6;
  std::vector<float> slice(count, 0), scale(count, 0);
  float pin = 0;
  Sequence seq = tweens().MakeSequence();
  for (int i = 0; i < count; ++i) {
    Tween land = Linear(slice[i], 20, 0, 0.5);
    if (i == count - 1) land.OnComplete(Note("last slice landed"));
    seq.Insert(i * 0.125, land);
    seq.Join(Linear(scale[i], 0.3f, 1, 0.5));
    // At i = 3 the slice runs from 0.375 to 0.875, so the pin starts at 0.875 (52.5 frames, seen
    // on frame 53) and ends at 1.125.
    if (i == count - 3)
      seq.Append(Linear(pin, 20, 0, 0.25).OnStart(Note("pin drop")).OnComplete(Note("pin landed")));
  }
  EXPECT_DOUBLE_EQ(seq.Duration(), (count - 1) * 0.125 + 0.5);
  eng().RunFor(seq.Duration());
  EXPECT_EQ(events,
            (std::vector<std::string>{"pin drop @53", "last slice landed @68", "pin landed @68"}));
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(slice[i], 0);
    EXPECT_EQ(scale[i], 1);
  }
}

TEST_F(SequenceTest, LoopingTimelinesReplayTheirItems) {
  float v = 0;
  Sequence twice = tweens().MakeSequence();
  twice.InsertCallback(0, Note("pass"));
  twice.Append(Linear(v, 0, 1, 0.5));
  twice.SetLoops(2);
  twice.OnComplete(Note("done"));
  eng().RunFrames(15);
  EXPECT_NEAR(v, 0.5f, 1e-5f);
  eng().RunFrames(20);  // into the second pass: played again from the start
  EXPECT_NEAR(v, 5 / 30.f, 1e-5f);
  eng().RunFrames(30);
  EXPECT_EQ(v, 1);
  // The second pass begins on frame 30, the frame that ends the first, so its callback at 0 comes
  // there and not on frame 31.
  EXPECT_EQ(events, (std::vector<std::string>{"pass @1", "pass @30", "done @60"}));

  events.clear();
  Sequence back = tweens().MakeSequence();
  back.Append(Linear(v, 0, 1, 0.5)).SetLoops(2, LoopType::Yoyo);
  eng().RunFrames(45);
  // Frame 45 is halfway through the backward pass, so v is on its way from 1 to 0.
  EXPECT_NEAR(v, 0.5f, 1e-5f);
  eng().RunFrames(15);
  EXPECT_EQ(v, 0);

  // The wobble of the trivia banner: a pause and a move, for ever.
  events.clear();
  const int64_t made = frame();
  Sequence wobble = tweens().MakeSequence();
  wobble.AppendInterval(1).AppendCallback(Note("wobble")).SetLoops(-1);
  eng().RunFrames(180);
  std::vector<std::string> expected;
  // Counted from the frame of creation, because the earlier parts of this test have already used
  // up frames.
  for (int k = 1; k <= 3; ++k) expected.push_back("wobble @" + std::to_string(made + 60 * k));
  EXPECT_EQ(events, expected);
  EXPECT_TRUE(wobble.IsActive());
}

TEST_F(SequenceTest, KillingAPlacedTweensTargetTakesItOutOfTheSequence) {
  int node = 0;
  float a = 0, b = 0;
  Sequence seq = tweens().MakeSequence();
  seq.Append(Linear(a, 0, 1, 0.5).SetTarget(&node).OnKill(Note("a killed")));
  seq.Join(Linear(b, 0, 1, 0.5));
  seq.OnComplete(Note("sequence done"));
  eng().RunFrames(15);
  EXPECT_EQ(tweens().Kill(&node), 1);
  eng().RunFrames(15);
  // The killed tween leaves its value where frame 15 put it, 15/30, while the joined one runs on
  // and the sequence still completes on time.
  EXPECT_NEAR(a, 0.5f, 1e-5f);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"a killed @15", "sequence done @30"}));

  // Killing a sequence kills what it holds; a tween that already plays cannot be placed.
  events.clear();
  Tween playing = Linear(a, 0, 1, 1);
  eng().RunFrames(1);
  Sequence other = tweens().MakeSequence();
  other.Append(Linear(b, 0, 1, 1).OnKill(Note("held killed")));
  other.Append(playing);
  EXPECT_TRUE(log().Contains("cannot join a sequence"));
  // The refused tween adds no time: the length stays that of the one held tween.
  EXPECT_DOUBLE_EQ(other.Duration(), 1.0);
  other.Kill();
  EXPECT_EQ(events, (std::vector<std::string>{"held killed @31"}));
  EXPECT_TRUE(playing.IsActive());
}

}  // namespace
}  // namespace quillora::testing
