/*
 * Runs short scripts and checks what crosses between them and C++: values, errors, bound objects,
 * limits, coroutines and the collection of cycles. The fixture registers three classes and keeps
 * one table of globals, so what one Eval defines, later calls in the same test can read. Eval
 * expects success and gives the first result, while ErrorOf gives the error's message. Limits
 * belong to the Interpreter and not to a single run.
 */
#include <thread>

#include "engine/script/Binding.h"
#include "engine/script/Collectable.h"
#include "engine/script/Coroutine.h"
#include "engine/script/Interpreter.h"
#include "tests/support/RuntimeTest.h"

namespace tovimar::script {
namespace {

using testing::HasSubstr;

struct Shape : Object {
  double Area(std::optional<double> scale) const { return size * size * scale.value_or(1); }
  double size = 2;
};
struct Square : Shape {};
struct Widget : Object {
  Value handler;
};

/// A proxy that scripts own and that holds whatever they write.
struct Bag : Collectable {
  // Reports the values that the bag holds. Without this the collector could not follow a cycle
  // that runs through the fields back to the bag.
  void Trace(const Visitor& visit) override { visit(fields); }
  Value fields;
};

class ScriptTest : public test::RuntimeTest {
 protected:
  ScriptTest() {
    // A property with no setter, such as size, is read-only to scripts.
    Class<Shape>("Shape").Method("Area", &Shape::Area).Property("size", &Shape::size);
    // Weak means that a script's reference does not keep a Widget alive, so a closure in handler
    // may refer back to its own widget.
    Class<Widget>("Widget").Weak().Property(
        "handler", &Widget::handler, [](Widget& self, Value value) { self.handler = value; });
    Class<Bag>("Bag")
        .Index([](Bag& self, const Value& key) { return self.fields[key.TextOr()]; })
        .NewIndex([](Bag& self, const Value& key, const Value& value) {
          self.fields.Set(key.TextOr(), value);
        })
        .Length([](Bag& self) { return self.fields.Fields().size(); });
  }

  // The arguments reach the code as its varargs. A failure is recorded together with the code, and
  // the test goes on with an empty list of results.
  Value Eval(std::string_view code, Args arguments = {}) {
    const auto results = script::Run(code, "test.zem", globals_, arguments);
    EXPECT_TRUE(results) << code << ": " << results.Message();
    return First(results.ValueOr({}));
  }
  std::string ErrorOf(std::string_view code) {
    return script::Run(code, "test.zem", globals_).Message();
  }

  std::shared_ptr<Table> globals_ = NewGlobals();
};

TEST_F(ScriptTest, ErrorsNameFileAndLine) {
  globals_->Set("fail", Wrap([]() -> Result<int> { return Fail("refused"); }));
  globals_->Set("twice", Wrap([](double number) { return 2 * number; }));
  globals_->Set("call", Wrap([](const Value& function) { function.Call(); }));

  EXPECT_THAT(ErrorOf("\nx = = 1"), testing::StartsWith("test.zem:2:"));
  EXPECT_EQ(ErrorOf("\n\nerror('boom')"), "test.zem:3: boom");
  EXPECT_EQ(ErrorOf("\nfail()"), "test.zem:2: refused");
  EXPECT_EQ(ErrorOf("twice({})"), "test.zem:1: bad argument #1 (number expected, got table)");
  // The inner error already names its line, so its way through C++ must not add a second place.
  EXPECT_EQ(ErrorOf("call(function()\nerror('inner') end)"), "test.zem:2: inner");
  // Pasted between function() and end, this text would compile as two functions; as a chunk it
  // must be refused.
  EXPECT_THAT(ErrorOf("end, function()"), HasSubstr("test.zem:1:"));
  EXPECT_THROW(Eval("return function() error('x') end").Call(), ScriptError);
}

TEST_F(ScriptTest, DataCrossesAsCopyAndHandlesKeepIdentity) {
  // The length is given because the text holds a zero byte. The key "1" becomes the number 1 in
  // the script and turns back into text in the copy, while "01" stays text.
  const Value data =
      Record{{"list", List{1, 2.5, std::string("a\0b", 3)}}, {"1", false}, {"01", Record()}};
  EXPECT_EQ(Copy(Eval("local t = ... assert(t[1] == false and t['01']) return t", {data})), data);

  const Value table = Eval("shared = {n = 1} return shared");
  table.AsObject<Table>()->Set("n", 2);
  EXPECT_EQ(Eval("return shared.n"), 2);
  EXPECT_EQ(Eval("return shared"), table);

  const Value function = Eval("function f() end return f");
  const Value native = MakeFunction([](Args arguments) { return arguments[0].IsList(); });
  EXPECT_EQ(Eval("return f"), function);
  EXPECT_EQ(Eval("return ...", {native}), native);
  // b == c holds only if a native function becomes the same script value each time it is passed.
  EXPECT_EQ(
      Eval("local a, b, c = ... return a == f and b == c and b({1})", {function, native, native}),
      true);

  EXPECT_THROW(Copy(Eval("local t = {} t.t = t return t")), ScriptError);
}

TEST_F(ScriptTest, OneChunkRunsInSeveralGlobals) {
  const Chunk chunk = *Chunk::Compile("n = (n or 0) + ... return n", "count");
  const auto bag = std::make_shared<Bag>();
  const Value inTable = chunk.Bind(globals_);

  // The global n belongs to the globals of each run: 0 + 1 here, 0 + 10 in the bag, then 1 + 1,
  // with neither count touching the other.
  EXPECT_EQ(inTable.Call({1}), 1);
  EXPECT_EQ(First(chunk.Run(bag, {10})), 10);
  EXPECT_EQ(inTable.Call({1}), 2);
  EXPECT_EQ(bag->fields["n"], 10);
  EXPECT_EQ(Eval("return #...", {bag}), 1);
}

TEST_F(ScriptTest, BoundClassesAreInheritedAndWeakOnesExpire) {
  globals_->Set("square", std::make_shared<Square>());
  // 4 + 40 + 2: a missing scale counts as 1, and the text '10' is converted to a number.
  EXPECT_EQ(Eval("return square:Area() + square:Area('10') + square.size"), 46);
  EXPECT_THAT(ErrorOf("square.size = 1"), HasSubstr("cannot set 'size' of Shape"));
  EXPECT_THAT(ErrorOf("square.Area(1)"), HasSubstr("bad argument #1"));

  auto widget = std::make_shared<Widget>();
  globals_->Set("widget", widget);
  // The widget now holds a closure that refers back to it. This must not keep it alive once the
  // last C++ pointer is reset below.
  Eval("local self = widget; self.handler = function() return self end");
  EXPECT_EQ(widget->handler.Call(), Value(widget));
  widget.reset();
  EXPECT_THAT(ErrorOf("return widget.handler"), HasSubstr("this Widget no longer exists"));
}

TEST_F(ScriptTest, SandboxReachesNothingOutside) {
  for (const char* name :
       {"io", "require", "package", "debug", "jit", "load", "loadstring", "loadfile", "dofile",
        "getfenv", "setfenv", "newproxy", "collectgarbage", "os.execute", "os.getenv", "os.remove",
        "string.dump", "('').dump", "ffi"}) {
    EXPECT_TRUE(Eval(fmt::format("return {}", name)).IsNil()) << name;
  }
  // Precompiled bytecode starts with an escape byte and is refused; only source text compiles.
  EXPECT_FALSE(Chunk::Compile("\x1bLJ\x02", "bytes"));
  // A real metatable is truthy and would come back in place of false.
  EXPECT_EQ(Eval("return getmetatable('') or getmetatable(...)", {std::make_shared<Shape>()}),
            false);

  // Damages the libraries of one set of globals. The next set must have its own, also for methods
  // called on a text.
  Eval("string.upper, math.pi, tostring = nil, 3, nil");
  globals_ = NewGlobals();
  EXPECT_EQ(Eval("return string.upper('a') .. ('b'):upper() .. tostring(math.pi > 3)"), "ABtrue");
  EXPECT_EQ(Eval("return os.date('%Y-%m-%d %H', os.time() + 3600)"), "2024-03-15 11");
}

TEST_F(ScriptTest, RunawayScriptsFailAndLeaveTheInterpreterUsable) {
  Use<Interpreter>().SetLimits({.instructions = 5'000'000, .memoryBytes = 16 << 20});
  // Lets a script catch errors through C++ as well as through pcall, to show that neither can
  // swallow a limit.
  globals_->Set("try", Wrap([](const Value& function) { return TryCall(function).Message(); }));
  // Each script must fail with the text beside it. Those that wrap the endless part in pcall,
  // xpcall, a coroutine or try show that a limit cannot be caught and outlived. The pattern
  // searches spend their time inside one library call, where no loop of the script turns. The
  // length 2^32 + 2 would shrink to 2 if it were cut to 32 bits. The empty text of the last script
  // accepts any error.
  const std::pair<const char*, const char*> cases[] = {
      {"while true do end", "too long"},
      {"local n = 0 while true do n = n + 1 end", "too long"},
      {"local n = 0 repeat n = (n + 1) % 7 until false", "too long"},
      {"local function f(n) return f(n + 1) end return f(0)", "too long"},
      {"local n = 0 ::top:: n = n + 1 goto top", "too long"},
      {"while true do pcall(function() while true do end end) end", "too long"},
      {"local function spin() while true do end end xpcall(spin, spin) return 1", "too long"},
      {"while true do coroutine.resume(coroutine.create(function() repeat until false end)) end",
       "too long"},
      {"while true do try(function() while true do end end) end", "too long"},
      {"local s = '' while true do s = s .. 'x' end", "too long"},
      {"__checkpoint_turns = -math.huge while true do end", "too long"},
      {"local __checkpoint = function() return -1e300 end while true do end", "too long"},
      {"pcall(string.find, ('a'):rep(60), ('a*'):rep(20) .. 'b') return 1", "too long"},
      {"return ('a'):rep(60):match(('.-'):rep(20) .. 'b')", "too long"},
      {"return ('a'):rep(1e5):gsub('a+b', '')", "too long"},
      {"for _ in ('^' .. ('a'):rep(60)):rep(2):gmatch('^' .. ('a*'):rep(20) .. 'b') do end",
       "too long"},
      {"return ('a'):rep(2e6):find(('a'):rep(1e6) .. 'b', 1, true)", "too long"},
      {"return ('a'):rep(60):find(('a*'):rep(20) .. 'b[')", "malformed pattern"},
      {"local t = {} for i = 1, 1e9 do t[i] = ('x'):rep(1000) .. i end", "not enough memory"},
      {"return ('x'):rep(2^30)", "not enough memory"},
      {"return ('x'):rep(2^31)", "not enough memory"},
      {"return ('x'):rep(2^32 + 2)", "not enough memory"},
      {"local t = {} for i = 1, 1e9 do t[i] = coroutine.create(print) end", "not enough memory"},
      {"local function f() return 1 + f() end f()", "stack overflow"},
      {"local function f() ('x'):gsub('x', f) end f()", "stack overflow"},
      {"local function f() try(f) end f() return 1", "stack overflow"},
      {"local function f() coroutine.wrap(f)() end f()", ""}};
  for (const auto& [code, message] : cases) {
    EXPECT_THAT(ErrorOf(code), testing::AllOf(HasSubstr(message), testing::Ne(""))) << code;
    // A thousand turns after each failure show that a used-up budget does not carry over to the
    // next run.
    EXPECT_EQ(Eval("local n = 0 for i = 1, 1000 do n = n + 1 end return n"), 1000) << code;
  }
}

TEST_F(ScriptTest, TimeRunsOutAlsoInsideLibraryCallsAndStoppingWorksFromAnyThread) {
  Interpreter& interpreter = Use<Interpreter>();
  // 2^60 instructions are out of reach, so in this test the count of instructions never ends a
  // script.
  interpreter.SetLimits({.instructions = std::int64_t{1} << 60, .time = std::chrono::hours(1)});
  constexpr std::string_view kSorting =
      "local t = {} for i = 1, 1e5 do t[i] = i end for j = 1, 1e8 do table.sort(t) end";
  {
    // The shorter limit lasts as long as this guard, which is why it has a name and a block of its
    // own: after the brace the hour is back.
    const auto slice = interpreter.LimitTime(std::chrono::milliseconds(200));
    EXPECT_THAT(ErrorOf(kSorting), HasSubstr("test.zem:1: the script has run for too long"));
  }
  EXPECT_EQ(interpreter.GetLimits().time, std::chrono::hours(1));

  // Compiled code, which the hook never interrupts, stops at its checkpoints.
  for (const char* spin : {"local n = 0 while true do n = n + 1 end",
                           "local t = {} for i = 1, 1e12 do t[i % 8] = i end",
                           "local function f(n) return f(n + 1) end return f(0)"}) {
    const auto slice = interpreter.LimitTime(std::chrono::milliseconds(200));
    EXPECT_THAT(ErrorOf(spin), HasSubstr("test.zem:1: the script has run for too long")) << spin;
  }

  // The time limit is an hour again, so only this signal from another thread can end the loop
  // below.
  std::jthread signal([stop = interpreter.GetStopper()] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop();
  });
  EXPECT_THAT(ErrorOf("while true do pcall(function() while true do end end) end"),
              HasSubstr("the script was stopped"));
  signal.join();
  EXPECT_EQ(Eval("return 1"), 1);

  // The monitor looks ten times a second also while each turn of a loop is a long library call.
  int looks = 0;
  interpreter.SetMonitor([&, stop = interpreter.GetStopper()] {
    // The first look lets the script go on, which shows that the monitor comes back; the second
    // ends it.
    if (++looks == 2) stop();
  });
  {
    // Should the monitor stay silent, the run ends with the time limit's message and the test
    // fails instead of hanging.
    const auto slice = interpreter.LimitTime(std::chrono::seconds(5));
    EXPECT_THAT(ErrorOf(kSorting), HasSubstr("the script was stopped"));
  }
  EXPECT_EQ(looks, 2);
}

TEST_F(ScriptTest, CheckpointsLeaveWhatCodeMeans) {
  std::string upvalues = "local a1";
  std::string ones = "1";
  std::string sum = "a1";
  for (int i = 2; i <= 60; ++i) {
    upvalues += fmt::format(", a{}", i);
    ones += ", 1";
    sum += fmt::format(" + a{}", i);
  }
  // A function with as many upvalues as it may have leaves no room for the checkpoint's.
  const std::string full = fmt::format(
      "{0} = {1} return (function() local n = 0 for i = 1, 3 do n = n + {2} end return n end)()",
      upvalues, ones, sum);
  // A checkpoint put in a wrong place shows up as a wrong value or an error. For example, t[ [[1]]
  // + 0] is 2, and the other numbers add 0.25, 5 and 0.1, which makes 7.35. In the gmatch loop the
  // parenthesis after do begins a statement and must not become a call of whatever was inserted
  // before it.
  const std::pair<std::string, Value> cases[] = {
      {"local s = 'while x do' .. \"for\\\" do\" return s", "while x dofor\" do"},
      {"local s = [==[\nfor i do ]] repeat]==] return s", "for i do ]] repeat"},
      {"--[[ while true do\n]] -- for do\nreturn 1", 1},
      {"local t = {f = function(a) return a end} function t:g(b) return b end return t.f(3) + "
       "t:g(4)",
       7},
      {"local n = 0 for i = 1, (function() for j = 1, 2 do end return 3 end)() do n = n + i end "
       "return n",
       6},
      {"local n = 0 while n < 3 do do n = n + 1 end end repeat n = n * 2 until n > 20 return n",
       24},
      {"local t = {[1] = 2} return t[ [[1]] + 0] + 0x1p-2 + .5e1 + 1e-1", 7.35},
      {"local n = 0 for _ in ('abc'):gmatch('.') do\n(function() n = n + 1 end)() end return n", 3},
      {full, 180},
      {"local n = 0 for i = 1, 5 do if i % 2 == 0 then goto continue end local k = i n = n + k "
       "::continue:: end return n",
       9},
      // A text goes on past a line's end after "\z" and after an escaped end of line of either
      // kind, and a comment stops at a carriage return.
      {"local s = 'a\\z\n  for i do' return s", "afor i do"},
      {"local s = 'a\\\r\nfor i do' return s", "a\nfor i do"},
      {"-- note\rlocal s = [[\nfor i do ]] return s", "for i do "},
      // Where no label follows it, `goto` is a name.
      {"local goto, n = 3, 0 ::top:: n = n + goto if n < 9 then goto top end return n", 9},
      // The checkpoints' own names are nothing that the code can see.
      {"for i = 1, 3 do end return __checkpoint_turns == nil and __checkpoint == nil", true},
  };
  for (const auto& [code, expected] : cases) EXPECT_EQ(Eval(code), expected) << code;
}

TEST_F(ScriptTest, ChunksThatAreNeverCalledAreFreed) {
  const auto compileMany = [] {
    for (int i = 0; i < 5000; ++i) {
      // The number makes each text in a round different, so each one has to be compiled for
      // itself.
      ASSERT_TRUE(
          Chunk::Compile(fmt::format("local t = {{}} for i = 1, {} do t[i] = i end", i), "chunk"));
    }
  };
  compileMany();
  const std::size_t first = Use<Interpreter>().MemoryBytes();
  // Kept chunks would grow with every round, to five times as much; garbage that waits for the
  // collector's next step may be there either way.
  for (int round = 0; round < 4; ++round) compileMany();
  EXPECT_LT(Use<Interpreter>().MemoryBytes(), 3 * first);
}

TEST_F(ScriptTest, MeteredSearchesAnswerAsTheLibraryDoes) {
  // From -4 the search starts at character 5 of 8 and finds b= at 6 to 7; the empty capture gives
  // the position after it, 8.
  EXPECT_EQ(Copy(Eval("return {('a=1, b=2'):find('(%a)=()', -4)}")), Value(List{6, 7, "b", 8}));
  EXPECT_EQ(Copy(Eval("return {('a[b'):find('[', 1, true)}")), Value(List{2, 2}));
  EXPECT_EQ(Copy(Eval("return {string.gsub(1212, 1, {['1'] = 'x'}, 1)}")), Value(List{"x212", 1}));
  EXPECT_EQ(Eval("local n = 0 for d in ('1 '):rep(1e5):gmatch('%d') do n = n + d end return n"),
            100000);
  EXPECT_THAT(ErrorOf("string.match('a')"), HasSubstr("test.zem:1: bad argument #2 to 'match'"));
}

TEST_F(ScriptTest, CoroutineWaitsInBoundFunctionsAndAcrossPcall) {
  // Returning a Yield suspends the calling coroutine and hands these values to Resume. The
  // arguments of the next Resume become the results of wait.
  globals_->Set("wait", Wrap([](double seconds) { return Yield{{seconds}}; }));
  const auto coroutine = Coroutine::New(
      Eval("return function(n) local _, got = pcall(wait, n) wait(got) error('end') end"));

  EXPECT_EQ(*coroutine->Resume({1}), List{1});
  // The coroutine is suspended inside pcall at this point and must survive the collection.
  Use<Interpreter>().Collect();
  EXPECT_EQ(*coroutine->Resume({7}), List{7});
  EXPECT_EQ(coroutine->Resume().Message(), "test.zem:1: end");
  EXPECT_EQ(coroutine->GetStatus(), Coroutine::Status::Finished);
  EXPECT_FALSE(coroutine->Resume());
  EXPECT_THAT(ErrorOf("wait(1)"), HasSubstr("cannot wait here"));
}

TEST_F(ScriptTest, CoroutineCanStopItself) {
  globals_->Set("exit", Wrap([] { Coroutine::Current()->Stop(); }));
  // after is a global, so Eval can tell whether the code beyond pcall ran. Stop must not act as an
  // error that pcall catches.
  const auto coroutine = Coroutine::New(Eval("return function() pcall(exit) after = true end"));

  EXPECT_TRUE(coroutine->Resume());
  EXPECT_EQ(coroutine->GetStatus(), Coroutine::Status::Finished);
  EXPECT_TRUE(Eval("return after").IsNil());
}

TEST_F(ScriptTest, CyclesAreCollectedOnlyOnceNeitherSideReachesThem) {
  for (const char* cycle :
       {"bag.link = bag", "bag.link = {bag}", "bag.link = function() return bag end"}) {
    auto bag = std::make_shared<Bag>();
    const std::weak_ptr<Bag> watch = bag;
    Eval(fmt::format("local bag = ... {} bag.get = function() return 5 end", cycle), {bag});

    Use<Interpreter>().Collect();
    EXPECT_EQ(bag->fields["get"].Call(), 5) << "held by C++: " << cycle;

    // Moves the last C++ pointer into a temporary that ends with this statement. From here on only
    // the script's global kept leads to the bag, through its link.
    globals_->Set("kept", std::exchange(bag, nullptr)->fields["link"]);
    Use<Interpreter>().Collect();
    ASSERT_FALSE(watch.expired()) << "held by a script: " << cycle;
    EXPECT_EQ(watch.lock()->fields["get"].Call(), 5) << cycle;

    // Now nothing but the bag's own cycle refers to it, which counting references alone would
    // never free.
    globals_->Set("kept", {});
    Use<Interpreter>().Collect();
    EXPECT_TRUE(watch.expired()) << cycle;
  }
}

TEST_F(ScriptTest, CyclesAreCollectedWithoutBeingAskedFor) {
  const Chunk chunk = *Chunk::Compile("data = {} function f() return data end", "cycle");
  std::vector<std::weak_ptr<Bag>> made;
  for (int i = 0; i < 5000; ++i) {
    const auto bag = std::make_shared<Bag>();
    // f is stored in the bag and runs with the bag as its globals, so each round leaves a cycle
    // behind that only a weak pointer watches.
    chunk.Run(bag);
    made.push_back(bag);
    Settle();
  }
  // Collect is never called here. Up to 1499 of the 5000 bags may still be waiting for the
  // collector.
  EXPECT_GT(std::ranges::count_if(made, &std::weak_ptr<Bag>::expired), 3500);
}

TEST_F(ScriptTest, HandlesOutliveTheInterpreter) {
  const Value function = Eval("return function() end");
  Restart();
  // The handles are still there though the interpreter they came from is gone: a call must throw,
  // and a lookup gives nil.
  EXPECT_THROW(function.Call(), ScriptError);
  EXPECT_TRUE(globals_->Get("type").IsNil());
}

}  // namespace
}  // namespace tovimar::script
