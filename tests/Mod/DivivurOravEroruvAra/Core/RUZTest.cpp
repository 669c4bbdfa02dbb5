/*
 * Checks the log switches, channels, printer, path helper, class registry and daily log that
 * belong to RUZ. The tests change environment_ and call Restart() before they fetch RUZ with
 * Use<RUZ>(), so that the new settings are the ones in force. Results are then read back from the
 * text caught in log_ or, for the daily log, from files under data_.
 */
#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "engine/core/Log.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::ruz {
namespace {

using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;

class RUZTest : public test::RuntimeTest {
 protected:
  // Replaces all settings rather than adding to them, so a case inherits nothing from the one
  // before. The restart comes before Use<RUZ>(), so callers should work with the reference
  // returned here, not with one fetched earlier.
  RUZ& StartWith(Environment::Table settings) {
    environment_.settings = std::move(settings);
    Restart();
    return Use<RUZ>();
  }

  // Counts by removal: the length that the log loses when every occurrence is cut, divided by the
  // length of the part. Three times "<three>" (7 characters) shortens it by 21, and 21 / 7 = 3.
  // The part must not be empty, as its size is the divisor.
  std::size_t TimesLogged(std::string_view part) const {
    const std::string logged = log_.Text();
    return (logged.size() - text::ReplaceAll(logged, part, "").size()) / part.size();
  }
};

TEST_F(RUZTest, FlagsAndDefaultSwitchesFollowTheCommandLine) {
  const struct {
    Environment::Table settings;
    bool globalDev, ownDev, isTest, isProd;
  } cases[] = {
      {{}, false, false, false, true},
      {{{"env", "release"}}, false, false, true, false},
      {{{"env", "local"}}, true, false, false, false},
      {{{"IsDevEnv", "true"}}, true, true, false, true},
  };
  for (const auto& c : cases) {
    RUZ& ruz = StartWith(c.settings);
    SCOPED_TRACE(ruz.GetGlobals().Env);
    EXPECT_EQ(ruz.GetGlobals().IsDevEnv, c.globalDev);
    EXPECT_EQ(ruz.IsDevEnv, c.ownDev);
    EXPECT_EQ(ruz.IsTestEnv, c.isTest);
    EXPECT_EQ(ruz.IsProdEnv, c.isProd);
    // DEBUG follows RUZ's own flag and LayoutDebug the global one, so under env=local the first is
    // off and the second on.
    EXPECT_EQ(ruz.DEBUG.IsEnabled(), c.ownDev);
    EXPECT_EQ(GetModuleDebug("LayoutDebug").IsEnabled(), c.globalDev);
    EXPECT_TRUE(ruz.INFO.IsEnabled());
    EXPECT_FALSE(ruz.NetDebug.IsEnabled());
  }
}

TEST_F(RUZTest, SwitchesIgnoreCaseAndSilenceTheirChannel) {
  RUZ& ruz = Use<RUZ>();
  Debug& debug = ruz.GetDebug();
  EXPECT_EQ(&GetModuleDebug("netdebug"), &ruz.NetDebug);
  // A module that was never toggled has no state at all, which is distinct from being switched
  // off.
  EXPECT_EQ(debug.IsEnableModule("Fresh"), std::nullopt);

  // Only the middle call may write: the channel is off before the first toggle and off again after
  // the second, though each step spells the name differently. Hence a single "DEBUG BEGIN".
  debug("Fresh", {"before"});
  debug.ToggleModule("FRESH");
  debug("fresh", {"during"});
  debug.ToggleModule("fresh");
  debug("Fresh", {"after"});
  EXPECT_EQ(TimesLogged("DEBUG BEGIN"), 1);
  EXPECT_THAT(log_.Text(), HasSubstr("during"));

  // Without a name the toggle acts on DEBUG, which starts disabled here because no development
  // setting is given.
  debug.ToggleModule();
  EXPECT_TRUE(ruz.DEBUG.IsEnabled());
}

TEST_F(RUZTest, ACallIsFramedByItsTimeChannelAndLocation) {
  DebugChannel& info = Use<RUZ>().INFO;
  // The file name is cut to its first line and trimmed, giving "page.html", and an empty Value is
  // printed as "nil". Each argument gets a line of its own between the two stamps.
  info({1, Value(), "x"}, {.file = "  page.html \nsecond line", .line = 7, .function = "Go"});
  const std::string stamp = "[2024-03-15 10:00:00][INFO][page.html:7: in function Go]";
  EXPECT_THAT(log_.Text(),
              HasSubstr("\n" + stamp + "[DEBUG BEGIN]\n1\nnil\nx\n" + stamp + "[DEBUG END]\n"));

  EXPECT_EQ(info.FormatIf(false, "hidden {}", 1), nullptr);
  // The check below finds this call by its own __LINE__ minus 1, so the two must stay on adjacent
  // lines.
  EXPECT_EQ(info.FormatIf(true, "shown {}", 2), &info);
  EXPECT_THAT(log_.Text(), HasSubstr(fmt::format("RUZTest.cpp:{}: in function", __LINE__ - 1)));
  EXPECT_THAT(log_.Text(), AllOf(HasSubstr("shown 2"), Not(HasSubstr("hidden"))));
}

TEST_F(RUZTest, OnceLogsAsOftenAsItsKeyAllows) {
  DebugChannel& info = Use<RUZ>().INFO;
  info.SetCount("three", 3);
  info.SetCount("none", 0);
  // Each key is tried four times: a count of 3 lets three through, a count of 0 none, and a key
  // without a count is logged once.
  for (int i = 0; i < 4; ++i) {
    for (const char* key : {"three", "none", "unset"}) info.Once(key, {fmt::format("<{}>", key)});
  }
  EXPECT_EQ(TimesLogged("<three>"), 3);
  EXPECT_EQ(TimesLogged("<none>"), 0);
  EXPECT_EQ(TimesLogged("<unset>"), 1);
}

TEST_F(RUZTest, PrinterNestsAndEndsAtCycles) {
  // A node whose plain form contains the node itself. It has to be owned by a shared_ptr, since
  // shared_from_this() throws otherwise. When the printer meets it again under "self" it writes
  // only the table's name, without braces, instead of descending forever; list items are numbered
  // from 1.
  struct Node : Object, PlainObjectView, std::enable_shared_from_this<Node> {
    Value ToPlainObject() const override {
      return Record{{"list", List{5}}, {"self", std::const_pointer_cast<Node>(shared_from_this())}};
    }
  };
  EXPECT_THAT(ToString(std::make_shared<Node>(), "node"),
              MatchesRegex("node = table: \\w+ \\{\n"
                           "    list = table: \\w+ \\{\n"
                           "        1 = 5\n"
                           "    \\}\n"
                           "    self = table: \\w+\n"
                           "\\}\n"));
}

TEST_F(RUZTest, DebugStackStopsAtItsDepth) {
  DebugStack(2);
  EXPECT_EQ(TimesLogged("TraceStack"), 2);
}

TEST_F(RUZTest, ALaterClientClassReplacesTheEarlier) {
  const auto second = std::make_shared<Object>();
  Use<RUZ>().RegisterClientClass("X", std::make_shared<Object>());
  Use<RUZ>().RegisterClientClass("X", second);
  EXPECT_EQ(Use<RUZ>().GetClientClass("X"), second);
  EXPECT_EQ(Use<RUZ>().GetClientClass("Y"), nullptr);
}

TEST_F(RUZTest, CanonicalPathsUseThePlatformsSeparator) {
  // Runs of separators, even mixed ones such as the closing "/\", shrink to one, and a trailing
  // separator is kept.
  EXPECT_EQ(ToCanonicalFilePath(R"(a//b\\c/\)"), "a/b/c/");
  environment_.platform = "win32";
  Restart();
  EXPECT_EQ(ToCanonicalFilePath(R"(a//b\\c/\)"), R"(a\b\c\)");
}

TEST_F(RUZTest, AServersLogRollsAtMidnightForAllItsStates) {
  RUZ& ruz = StartWith({{"servermode", "true"}, {"servername", "s1"}});
  const Mailbox worker = GetRuntime().StartState(RUZ::GetWorkerThreadName(1));
  worker.Post([] { Use<RUZ>().INFO({"morning"}); });
  // The test clock starts at 10:00:00, so this leads to 23:59:59 and the next second is midnight.
  Advance(13h + 59min + 59s);
  ruz.INFO({"late"});
  Advance(1s);
  // The channel is off and writes nothing, yet the call moves the log to the new day's file, which
  // is where the plain line then has to land.
  ruz.NetDebug({"silent, but it turns the page"});
  log::Info("Other", "plain line");
  Restart();

  const std::string first = test::ReadFile(data_ / "log/s1_2024-03-15.txt");
  const std::string second = test::ReadFile(data_ / "log/s1_2024-03-16.txt");
  EXPECT_THAT(first, AllOf(HasSubstr("morning"), HasSubstr("late"), Not(HasSubstr("plain line"))));
  // First and last position agree only if the line was written once, although two states share the
  // file.
  EXPECT_EQ(first.find("late"), first.rfind("late"));
  EXPECT_THAT(second, AllOf(HasSubstr("plain line"), Not(HasSubstr("late"))));
}

TEST_F(RUZTest, ClientsAndDevelopmentServersKeepNoDailyLog) {
  Use<RUZ>().INFO({"client"});
  StartWith({{"servermode", "true"}, {"env", "local"}}).INFO({"development"});
  EXPECT_FALSE(std::filesystem::exists(data_ / "log"));
}

}  // namespace
}  // namespace tovimar::ruz
