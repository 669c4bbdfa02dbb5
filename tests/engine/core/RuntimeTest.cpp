/*
 * Exercises signals, lifetimes, timers, modules, worker states and addresses. Most tests run on a
 * virtual clock that moves when Advance is called, so times and orders can be compared exactly.
 * Restart ends the running environment and begins a new one, which shows what is destroyed, what
 * outlives it and what repeats.
 */
#include "tests/support/RuntimeTest.h"

#include "engine/core/Lifetime.h"
#include "engine/core/Signal.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"

namespace tovimar {
namespace {

using test::RuntimeTest;
using testing::ElementsAre;

TEST(Signal, HandlersMayComeGoAndDestroyItWhileItIsEmitted) {
  auto signal = std::make_unique<Signal<int>>();
  std::string calls;
  Subscription second, added;
  // Round 1 gives "a": second is cancelled before its turn, and a handler added during a round
  // waits for the next. Round 2 gives "ac". In round 3 the signal is destroyed after "a", so the
  // added handler is not called, and the loop must end there.
  const Subscription first = signal->Connect([&](int round) {
    calls += 'a';
    second.Cancel();
    if (round == 1) added = signal->Connect([&](int) { calls += 'c'; });
    if (round == 3) signal.reset();
  });
  second = signal->Connect([&](int) { calls += 'b'; });
  for (int round = 1; round <= 3; ++round) signal->Emit(round);
  EXPECT_EQ(calls, "aaca");
}

TEST(Lifetime, ResetSilencesWhatWasBoundBefore) {
  Lifetime lifetime;
  const std::function<int(int)> before = lifetime.Bind([](int n) { return n; });
  EXPECT_EQ(before(4), 4);
  lifetime.Reset();
  EXPECT_EQ(before(4), 0);
  EXPECT_EQ(lifetime.Bind([] { return 5; })(), 5);
}

TEST_F(RuntimeTest, TimersFireInOrderAndMayReplaceThemselves) {
  const Instant start = Now();
  std::vector<std::string> fired;
  const auto note = [&](const char* name) {
    fired.push_back(fmt::format("{}@{}", name, (Now() - start) / 1ms));
  };
  Timer timer = Timer::Every(40ms, [&] {
    note("every");
    // The third note is the one at 80 ms, after 40 and 50. The assignment replaces the timer whose
    // handler is still running, and the new one fires at 80 + 5 = 85 ms.
    if (fired.size() == 3) timer = Timer::After(5ms, [&] { note("after"); });
  });
  Timer::After(50ms, [&] { note("detached"); }).Detach();
  (void)Timer::After(1ms, [&] { note("dropped"); });

  Advance(1s);
  EXPECT_THAT(fired, ElementsAre("every@40", "detached@50", "every@80", "after@85"));
  EXPECT_FALSE(timer.IsActive());
}

struct Inner {
  std::shared_ptr<std::string> trace = std::make_shared<std::string>();
  ~Inner() { *trace += "inner"; }
};

struct Outer {
  // Using Inner while Outer is being built makes Inner the older module, so it is destroyed later
  // and the destructor below may still use it.
  Inner& inner = Use<Inner>();
  ~Outer() { *inner.trace += "outer "; }
};

TEST_F(RuntimeTest, ModulesOutliveThoseThatUsedThem) {
  // Copies the shared pointer, so the text can be read after both modules are gone.
  const auto trace = Use<Outer>().inner.trace;
  Restart();
  EXPECT_EQ(*trace, "outer inner");
  EXPECT_EQ(FindModule<Inner>(), nullptr);
}

struct Counter {
  int count = 0;
};

TEST_F(RuntimeTest, WorkersHaveTheirOwnModulesAndFollowTheVirtualClock) {
  List answers;
  GetRuntime().RegisterFile("answer", [&](const Message& m) { answers.push_back(m.body); });
  GetRuntime().RegisterFile("count", [](const Message& message) {
    // Each state has its own Counter. The second message to a gets count 2 and waits 1 second, the
    // first waits 3, and b counts from 1 again, hence a2, b1, a1.
    const int count = ++Use<Counter>().count;
    Timer::After(1s * message.body.AsInteger().value(), [count] {
      SendMessage("(main)answer", State::Current().Name() + std::to_string(count));
    }).Detach();
  });
  GetRuntime().StartState("a");
  GetRuntime().StartState("b");

  EXPECT_TRUE(SendMessage("(a)count", 3));
  EXPECT_TRUE(SendMessage("(b)count", 2));
  EXPECT_TRUE(SendMessage("(a)count", 1));
  EXPECT_FALSE(SendMessage("(c)count"));
  EXPECT_FALSE(SendMessage("(a)unknown"));
  Advance(3s);
  EXPECT_THAT(answers, ElementsAre("a2", "b1", "a1"));
}

TEST_F(RuntimeTest, AMailboxOutlivesItsState) {
  const Mailbox mailbox = GetRuntime().StartState("worker");
  Restart();
  EXPECT_FALSE(mailbox.Post([] { FAIL(); }));
}

TEST_F(RuntimeTest, WorkLeftForTheEndOfATurnRunsAfterItsTasksAndBeforeAnyWait) {
  std::string order;
  EXPECT_FALSE(AtEndOfTurn([&] { order += "never"; }));
  Post([&] {
    EXPECT_TRUE(AtEndOfTurn([&] { order += 'E'; }));
    order += 'a';
  });
  // Both tasks belong to one turn, so E waits until b is done. RunUntil ends that turn, running E
  // and F before c, and G is left for the end of the next one.
  Post([&] {
    order += 'b';
    // A task that waits for other work, as a blocking call does, ends the turn first.
    Post([&] { order += 'c'; });
    EXPECT_TRUE(AtEndOfTurn([&] { order += 'F'; }));
    EXPECT_TRUE(RunUntil([&] { return order.find('c') != std::string::npos; }));
    EXPECT_TRUE(AtEndOfTurn([&] { order += 'G'; }));
  });
  Settle();
  EXPECT_EQ(order, "abEFcG");
}

TEST_F(RuntimeTest, TimeZoneAndChanceComeFromTheEnvironment) {
  EXPECT_EQ(FormatTime("%F %R", ToLocalTime(UnixTime())), "2024-03-15 10:00");
  EXPECT_EQ(FromLocalTime(ToLocalTime(UnixTime())), UnixTime());
  const std::string uuid = Use<Random>().Uuid();
  EXPECT_THAT(uuid, testing::MatchesRegex(".{8}-.{4}-4.{3}-[89ab].{3}-.{12}"));
  // The same identifier after a restart shows that chance starts from a fixed seed here.
  Restart();
  EXPECT_EQ(Use<Random>().Uuid(), uuid);
}

TEST(Address, ParsesEachForm) {
  EXPECT_EQ(Address::Parse("(Worker1)peer7:Mod/A"), (Address{"Worker1", "peer7", "Mod/A"}));
  for (const char* text : {"Mod/A", "(main)Mod/A", "peer:Mod/A"}) {
    EXPECT_EQ(Address::Parse(text).file, "Mod/A");
    EXPECT_EQ(Address::Parse(text).ToString(), text);
  }
}

}  // namespace
}  // namespace tovimar
