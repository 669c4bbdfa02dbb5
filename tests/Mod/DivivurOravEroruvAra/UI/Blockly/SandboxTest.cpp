/*
 * Runs short Lua snippets through the sandbox and compares the log text each run returns with an
 * exact string. A syntax or runtime error does not appear in that text; it goes to the engine log,
 * which LogCapture reads. Log text, level and event handlers start afresh on each run, while
 * globals carry over from one run to the next.
 */
#include <string>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Sandbox/Sandbox.h"
#include "engine/runtime/State.h"
#include "tests/Mod/DivivurOravEroruvAra/UI/Blockly/BlocklyFixture.h"

namespace tovimar::ruz::blockly::sandbox {
namespace {

using testing::HasSubstr;

class SandboxTest : public BlocklyTest {
 protected:
  std::string Exec(const std::string& code) { return sandbox_.ExecCode(code); }
  Sandbox& sandbox_ = Use<Sandbox>();
};

TEST_F(SandboxTest, TheLogKeepsMessagesAtOrAboveItsLevel) {
  struct Case {
    const char* code;
    const char* text;
  };
  // Level names work in lower and upper case, and an unknown one such as 'loud' leaves the level
  // as it was. FATAL ranks below ERROR here, so at 'ERROR' the fatal line is dropped.
  const Case cases[] = {
      {"Log:Debug('d') Log:Info(2)", "[DEBUG] d\n[INFO] 2\n"},
      {"Log:SetLevel('warn') Log:Debug('d') Log:Info('i') Log:Warn('w') Log:Fatal('f') "
       "Log:Error('e')",
       "[WARN] w\n[FATAL] f\n[ERROR] e\n"},
      {"Log:SetLevel('ERROR') Log:Fatal('f') Log:Error('e')", "[ERROR] e\n"},
      {"Log:SetLevel('loud') Log:Debug('kept') Log:Log('trace', 'dropped') Log:Log('info', true)",
       "[DEBUG] kept\n[INFO] true\n"},
      {"Log:Info('a') Log:Clear() Log:Info('b')", "[INFO] b\n"},
  };
  for (const Case& each : cases) EXPECT_EQ(Exec(each.code), each.text) << each.code;
}

TEST_F(SandboxTest, HandlersAreKeptByTheirKeyAndRunWhenEmitted) {
  // Without a key, registering f twice runs it once. Under "id" the second handler replaces the
  // first, so "one" is not logged.
  EXPECT_EQ(Exec(R"(
    local function f(data) Log:Info("f " .. data) end
    Event:On("m", f)
    Event:On("m", f)
    Event:On("m", function(data) Log:Info("one " .. data) end, "id")
    Event:On("m", function(data) Log:Info("two " .. data) end, "id")
    Event:Emit("m", 1)
    Event:Emit("nobody", 2)
  )"),
            "[INFO] f 1\n[INFO] two 1\n");
  // Each run starts without handlers and with the log empty at DEBUG.
  EXPECT_EQ(Exec("Event:Emit('m', 1) Log:Debug('fresh')"), "[DEBUG] fresh\n");
}

TEST_F(SandboxTest, GlobalsStayInTheRecordFromRunToRun) {
  EXPECT_EQ(Exec("counter = 1 _G['named'] = 'x'"), "");
  EXPECT_EQ(Exec("counter = counter + 1 Log:Info(counter .. _G['named'] .. named)"),
            "[INFO] 2xx\n");
  // Reset empties the log, so what is logged before it is gone.
  EXPECT_EQ(Exec("local same = GetG() == _G Log:Info('gone') Reset() Log:Info(same)"),
            "[INFO] true\n");
  // Reset in the run before cleared the log but not the record, so the counter is still 1 + 1 = 2.
  EXPECT_EQ(sandbox_.GetG().GetG()->Get("counter"), Value(2));
}

TEST_F(SandboxTest, WorldCodeReachesNoFileProcessOrNetwork) {
  EXPECT_EQ(Exec("Log:Info(tostring(io) .. tostring(os.execute) .. tostring(require) .. "
                 "tostring(dofile) .. tostring(loadfile) .. tostring(package) .. tostring(debug))"),
            "[INFO] nilnilnilnilnilnilnil\n");
  // Where the Lua version has no getfenv, the empty table gives the same three nils.
  EXPECT_EQ(Exec("local env = getfenv and getfenv(0) or {} "
                 "Log:Info(tostring(env.io) .. tostring(env.require) .. tostring(env.ffi))"),
            "[INFO] nilnilnil\n");
  EXPECT_EQ(Exec("Log:Info(string.upper('ok'), math.floor(2.5))"), "[INFO] OK\n");
}

TEST_F(SandboxTest, ErrorsStopTheRunAndKeepWhatWasLogged) {
  EXPECT_EQ(Exec(""), "");
  test::LogCapture logs;
  // The unclosed parenthesis fails before anything runs, so "a" is not logged; error() below fails
  // midway and keeps it.
  EXPECT_EQ(Exec("Log:Info('a'"), "");
  EXPECT_THAT(logs.Text(), HasSubstr("Exec Code Error"));
  EXPECT_EQ(Exec("Log:Info('a') error('broken') Log:Info('b')"), "[INFO] a\n");
  EXPECT_THAT(logs.Text(), HasSubstr("broken"));
}

TEST_F(SandboxTest, WithoutAWorldOnlyTheDefaultFileIsCombined) {
  EXPECT_EQ(sandbox_.CombinedCode(), "\n-- index.xml\n\n--noitfy ready\nEvent:Emit('__ready__')");
  EXPECT_EQ(Exec(sandbox_.CombinedCode()), "");
}

}  // namespace
}  // namespace tovimar::ruz::blockly::sandbox
