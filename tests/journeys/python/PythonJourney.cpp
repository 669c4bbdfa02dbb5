#include <optional>
#include <system_error>
#include <thread>

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/core/Text.h"
#include "engine/fs/Files.h"
#include "tests/support/net/RawSocket.h"
#include "tests/support/process/Process.h"

namespace tovimar::test {
namespace {

using testing::HasSubstr;

/// A port that a listener holds, on which the service cannot start, and the next one, which no
/// other program is given while this lives and on which the service can.
class TakenPort {
 public:
  TakenPort() {
    for (int attempt = 0; attempt < 20 && !next_; ++attempt) {
      taken_.emplace();
      if (taken_->Port() >= 60000) continue;
      try {
        next_.emplace(static_cast<std::uint16_t>(taken_->Port() + 1));
      } catch (const std::system_error&) {
        // Somebody has the next one; try another pair.
      }
    }
  }

  /// 0 if no pair could be had.
  std::uint16_t Port() const { return next_ ? taken_->Port() : 0; }

 private:
  std::optional<RawListener> taken_;
  std::optional<ReservedPort> next_;
};

class Python : public testing::Test {
 protected:
  Finished RunPy(const std::filesystem::path& file, std::string_view input = {},
                 std::vector<std::string> more = {}) {
    std::vector<std::string> line{Program("tovimar"), "py", file.string(),
                                  fmt::format("py2zem_port={}", taken_.Port())};
    line.insert(line.end(), more.begin(), more.end());
    return RunProgram(line, input);
  }

  TakenPort taken_;
  TempFolder folder_;
};

TEST_F(Python, EachProgramPrintsWhatPythonPrintsSaveTheStatedDepartures) {
  const auto cases = SourceFolder() / "tests/python";
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(cases)) {
    if (entry.path().extension() != ".py") continue;
    SCOPED_TRACE(entry.path().filename().string());
    auto stdinFile = entry.path();
    const std::string input = fs::ReadFile(stdinFile.replace_extension(".stdin")).ValueOr("");
    const Finished python = RunProgram({"python3", entry.path().string()}, input);
    const Finished ours = RunPy(entry.path(), input);
    EXPECT_EQ(ours.status, 0) << ours.errors;

    auto expectedFile = entry.path();
    const auto expected = fs::ReadFile(expectedFile.replace_extension(".expected"));
    if (expected) {
      // Where this system departs from Python, the case says so and shows both sides.
      EXPECT_THAT(*fs::ReadFile(entry.path()), HasSubstr("# departure: "));
      EXPECT_EQ(ours.output, *expected);
      EXPECT_NE(python.output, *expected);
    } else {
      EXPECT_EQ(python.status, 0) << python.errors;
      EXPECT_EQ(ours.output, python.output);
    }
    ++checked;
  }
  EXPECT_GE(checked, 6);
}

TEST_F(Python, WithTheFirstPortTakenTheServiceTakesTheNextAndShowsTheFaultyLine) {
  ASSERT_NE(taken_.Port(), 0);
  const auto file = folder_ / "faulty.py";
  WriteFile(file, "a = 1\n1x + 2x\n");
  const Finished run = RunPy(file, {}, {"--service", "--verbose"});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.errors,
              HasSubstr(fmt::format("start py2zem service at 127.0.0.1:{}", taken_.Port() + 1)));
  EXPECT_THAT(run.errors, HasSubstr("invalid syntax at line 2 offset 2 in code '1x + 2x'"));

  // The service goes with the program that launched it.
  const auto listening = [port = taken_.Port() + 1] {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool connected =
        connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return connected;
  };
  // It looks for its parent every 500 ms; a loaded machine may take seconds to end it.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (listening() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_FALSE(listening());
}

TEST_F(Python, TheServiceHoldsNoneOfTheDescriptorsOfItsLauncher) {
  // A caller that reads the program's errors through a pipe waits until every holder of its
  // write end has closed it: the service, which lives on a moment after the program, must not be
  // one of them.
  const auto file = folder_ / "waits.py";
  WriteFile(file, "print('ready')\nname = input()\nprint(name)\n");
  Process program({Program("tovimar"), "py", "--service", "--verbose", file.string(),
                   fmt::format("py2zem_port={}", taken_.Port())});
  // Transpiled: the service serves.
  ASSERT_TRUE(program.WaitForText("ready", std::chrono::seconds(20)));
  const auto children =
      fs::ReadFile(fmt::format("/proc/{0}/task/{0}/children", program.Id())).ValueOr("");
  const std::string service = children.substr(0, children.find(' '));
  ASSERT_FALSE(service.empty());
  const auto target = [&](int descriptor) {
    std::error_code error;
    return std::filesystem::read_symlink(fmt::format("/proc/{}/fd/{}", service, descriptor), error)
        .string();
  };
  const std::string launcherErrors =
      std::filesystem::read_symlink(fmt::format("/proc/{}/fd/2", program.Id())).string();
  EXPECT_EQ(target(2), "/dev/null");
  for (const auto& entry :
       std::filesystem::directory_iterator(fmt::format("/proc/{}/fd", service))) {
    std::error_code error;
    EXPECT_NE(std::filesystem::read_symlink(entry.path(), error).string(), launcherErrors);
  }
  program.Write("sam\n");
  program.CloseInput();
  EXPECT_EQ(program.Wait().value_or(-1), 0);
  EXPECT_THAT(program.Output(), HasSubstr("sam"));
}

TEST_F(Python, AFailingAssertionOrRuntimeErrorStopsTheProgramWithItsMessage) {
  const struct {
    const char* program;
    const char* message;
  } cases[] = {
      // Each error is told at its own Python line, in Python's words, wherever it was raised.
      {"print(1)\n\n\n\nassert 1 == 2, 'one is not two'\nprint(2)\n",
       "failing.py:5: AssertionError: one is not two"},
      {"x = 'a' + 1\n", "failing.py:1: TypeError: can only concatenate str (not \"int\") to str"},
      {"[].pop()\n", "failing.py:1: IndexError: pop from empty list"},
      {"def g():\n    yield 1\n    [].pop()\nprint([v for v in (w for w in g())])\n",
       "failing.py:3: IndexError: pop from empty list"},
      {"l = []\nl[0] = 1\n", "failing.py:2: IndexError: list assignment index out of range"},
      {"x = 1\ny = sorted([1, None])\n",
       "failing.py:2: TypeError: '<' not supported between instances of 'NoneType' and 'int'"},
      {"x = bin(1.5)\n", "failing.py:1: TypeError: 'float' object cannot be interpreted as an"},
      {"d = {'a': 1}\nprint(d['b'])\n", "failing.py:2: KeyError: 'b'"},
      {"print([1, 2][2])\n", "failing.py:1: IndexError: list index out of range"},
      {"x = 0\nprint(1 / x)\n", "failing.py:2: ZeroDivisionError: division by zero"},
      // Between two numbers written out too, where the script alone would give an infinity.
      {"print(1)\nprint(-7 // 0)\n",
       "failing.py:2: ZeroDivisionError: integer division or modulo by zero"},
      {"print(0 ** -1)\n", "failing.py:1: ZeroDivisionError: 0.0 cannot be raised to a negative"},
      {"l = [1, 2, 3]\nl[::2] = [1]\n",
       "failing.py:2: ValueError: attempt to assign sequence of size 1 to extended slice of size "
       "2"},
      {"l = [1]\nl[:] = 5\n", "failing.py:2: TypeError: can only assign an iterable"},
      {"d = {'a': 1}\ndel d['a']\ndel d['a']\n", "failing.py:3: KeyError: 'a'"},
      {"l = [1]\ndel l[1]\n", "failing.py:2: IndexError: list assignment index out of range"},
      {"t = (1, 2)\ndel t[0]\n",
       "failing.py:2: TypeError: 'tuple' object doesn't support item deletion"},
      {"print('{!x}'.format(1))\n", "failing.py:1: ValueError: Unknown conversion specifier x"},
      // A call that leaves out arguments stops at the call, a generator's call too.
      {"def f(a, b):\n    return a + b\n\nprint(f(1, None) if False else 0)\nprint(f(1))\n",
       "failing.py:5: TypeError: f() missing 1 required positional argument: 'b'"},
      {"class P:\n    def __init__(self, x, y, z=0):\n        self.x = x\np = P()\n",
       "failing.py:4: TypeError: P.__init__() missing 2 required positional arguments: 'x' and "
       "'y'"},
      {"def g(n):\n    yield n\nx = 1\nt = g()\n",
       "failing.py:4: TypeError: g() missing 1 required positional argument: 'n'"},
      // An attribute that neither the instance nor its classes have is an error, not None.
      {"class A:\n    kind = 1\nclass B(A):\n    pass\nprint(B().kind)\nprint(B().knid)\n",
       "failing.py:6: AttributeError: 'B' object has no attribute 'knid'"},
      {"class A:\n    pass\nprint(A.size)\n",
       "failing.py:3: AttributeError: type object 'A' has no attribute 'size'"},
      {"print(int(float('inf')))\n",
       "failing.py:1: OverflowError: cannot convert float infinity to integer"},
      // Calls and values that Python refuses, refused as it does.
      {"def area(w):\n    return w * w\nprint(area(3, 4))\n",
       "failing.py:3: TypeError: area() takes 1 positional argument but 2 were given"},
      {"def f(a, b=1):\n    return a\nf(1, 2, 3)\n",
       "failing.py:3: TypeError: f() takes from 1 to 2 positional arguments but 3 were given"},
      {"class A:\n    def hello():\n        return 1\nA().hello()\n",
       "failing.py:4: TypeError: A.hello() takes 0 positional arguments but 1 was given"},
      {"for a, b in [(1, 2, 3)]:\n    print(a)\n",
       "failing.py:1: ValueError: too many values to unpack (expected 2)"},
      {"pairs = [(1,)]\nfor a, b in pairs:\n    print(a)\n",
       "failing.py:2: ValueError: not enough values to unpack (expected 2, got 1)"},
      {"name = 'sam'\nprint(name.size)\n",
       "failing.py:2: AttributeError: 'str' object has no attribute 'size'"},
      {"x = [1]\nx.size()\n",
       "failing.py:2: AttributeError: 'list' object has no attribute 'size'"},
      {"s = 'abc'\ns[0] = 'b'\n",
       "failing.py:2: TypeError: 'str' object does not support item assignment"},
      {"class P:\n    def __str__(self):\n        return 5\n\nprint(P())\n",
       "failing.py:5: TypeError: __str__ returned non-string (type int)"},
      {"for i in range(3):\n    pass\n\nelse:\n    print(i)\n",
       "invalid syntax at line 4 offset 1 in code 'else:' (not taken: the else of a loop)"},
      {"s = 0\nfor i in range(1, 5, s):\n    pass\n",
       "failing.py:2: ValueError: range() arg 3 must not be zero"},
      // Python's numbers: a float apart from an int, and ints of any size.
      {"x = 1.5\nprint(x // 0)\n", "failing.py:2: ZeroDivisionError: float floor division by zero"},
      {"print(float(10 ** 400))\n",
       "failing.py:1: OverflowError: int too large to convert to float"},
      {"print(2.0 ** 10000)\n",
       "failing.py:1: OverflowError: (34, 'Numerical result out of range')"},
      {"def count(n, step=1):\n    yield n\ng = count(1, 2, 3)\nprint('made')\n",
       "failing.py:3: TypeError: count() takes from 1 to 2 positional arguments but 3 were given"},
      // A name that a class of the program has is still missing on a text, a list or a dict.
      {"class Box:\n    def __init__(self):\n        self.size = 3\nprint(Box().size, [1].size)\n",
       "failing.py:4: AttributeError: 'list' object has no attribute 'size'"},
      {"class Box:\n    def __init__(self):\n        self.size = 3\nb = Box()\nprint(b.size, "
       "'sam'.size)\n",
       "failing.py:5: AttributeError: 'str' object has no attribute 'size'"},
      {"class Box:\n    size = 3\nb = {'size': 1}\nprint(Box.size, 2.5.size)\n",
       "failing.py:4: AttributeError: 'float' object has no attribute 'size'"},
      {"print(10 ** 400 / 3)\n",
       "failing.py:1: OverflowError: integer division result too large for a float"},
      // Decimal text of more than 4,300 digits, either way, as Python refuses it by default.
      {"n = 10 ** 4300\nprint(len(hex(n)))\nprint(n)\n",
       "failing.py:3: ValueError: Exceeds the limit (4300 digits) for integer string conversion; "
       "use sys.set_int_max_str_digits() to increase the limit"},
      {"print(int('7' * 5000) % 10)\n",
       "failing.py:1: ValueError: Exceeds the limit (4300 digits) for integer string conversion: "
       "value has 5000 digits; use sys.set_int_max_str_digits() to increase the limit"},
      {"x = None\nprint(int(x))\n",
       "failing.py:2: TypeError: int() argument must be a string, a bytes-like object or a real "
       "number, not 'NoneType'"},
      {"print(int('seven'))\n",
       "failing.py:1: ValueError: invalid literal for int() with base 10: 'seven'"},
      {"def f():\n    return undefined\nf()\n",
       "failing.py:2: NameError: name 'undefined' is not defined"},
      {"n = input()\nprint(n - 1)\n",
       "failing.py:2: TypeError: unsupported operand type(s) for -: 'str' and 'int'"},
      {"x = None\nx()\n", "failing.py:2: TypeError: 'NoneType' object is not callable"},
      {"d = {'size': 3}\nprint(d.size)\n",
       "failing.py:2: AttributeError: 'dict' object has no attribute 'size'"},
      // Its result would be a complex number, which programs here do not have.
      {"x = -8\nprint(x ** 0.5)\n",
       "failing.py:2: ValueError: negative number cannot be raised to a fractional power"},
      // A function's assignment makes the name its own, so an earlier read finds it unbound.
      {"count = 0\ndef bump():\n    count += 1\nbump()\n",
       "failing.py:3: UnboundLocalError: cannot access local variable 'count' where it is not "
       "associated with a value"},
      {"print(later)\nlater = 1\n", "failing.py:1: NameError: name 'later' is not defined"},
      // Outside the subset, refused before anything runs.
      {"print(1)\nimport math\n",
       "invalid syntax at line 2 offset 1 in code 'import math' (not taken: the module 'math')"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.program);
    const auto file = folder_ / "failing.py";
    WriteFile(file, each.program);
    const Finished run = RunPy(file);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.errors, HasSubstr(each.message));
  }
  // The stack fills at the entry of the function or at its call, whichever comes first in the
  // compiled code: either is the function's line.
  const auto file = folder_ / "failing.py";
  WriteFile(file, "def down(n):\n    return down(n + 1) + 1\n\nprint(down(0))\n");
  const Finished run = RunPy(file);
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.errors,
              testing::ContainsRegex(
                  "failing\\.py:[12]: RecursionError: maximum recursion depth exceeded"));
}

TEST_F(Python, TheTimeOfAProgramIsTheSettingsAndItStopsAtItsLine) {
  // Compiled to machine code within the time, as tight loops are.
  for (const char* program : {"n = 0\nwhile True:\n    n += 1\n", "while True:\n    pass\n",
                              "def spin(n):\n    return spin(n + 1) if n < 0 else n\n"
                              "for i in range(10 ** 12):\n    spin(i)\n"}) {
    SCOPED_TRACE(program);
    const auto file = folder_ / "endless.py";
    WriteFile(file, program);
    const Finished run = RunPy(file, {}, {"code_block_time_limit=0.5"});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.errors, HasSubstr("endless.py:"));
    EXPECT_THAT(run.errors, HasSubstr("the script has run for too long"));
  }
}

}  // namespace
}  // namespace tovimar::test
