/*
 * Loads the Python runtime library and runs transpiled programs against it. The library is
 * compiled once per state, but LoadPolyfill runs the compiled chunk again for each instance, in
 * globals of its own. The run gives two tables: the names that programs see, and the functions
 * that the host calls. RunStandalone takes a program the whole way: it hands over print and ask,
 * passes on the line map, runs the program, collects the unfinished last line, and rewrites an
 * error first to the script line and then to the Python line.
 */
#include "Mod/PyRuntime/py2zem/Polyfill.h"

#include <optional>

#include "Mod/PyRuntime/py2zem/BigNumbers.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/State.h"
#include "engine/script/Binding.h"
#include "engine/script/Table.h"
#include "plugins/py2zem/Transpile.h"

namespace tovimar::pyruntime {
namespace {

constexpr std::string_view kLibraryPath = "Mod/PyRuntime/py2zem/polyfill.zem";

/// The compiled library, once per state.
struct CompiledPolyfill {
  // A failed read or compile is kept in `chunk` like a success, so each later load in this state
  // reports the same error without trying again.
  CompiledPolyfill() {
    const auto code = fs::ReadFile(GetEnvironment().assetFolder / kLibraryPath);
    if (!code) {
      chunk = Error{"load polyfill error: " + code.Message()};
      return;
    }
    auto compiled = script::Chunk::Compile(*code, "polyfill");
    if (!compiled) {
      chunk = Error{"load polyfill error: " + compiled.Message()};
      return;
    }
    chunk = std::move(*compiled);
  }

  Result<script::Chunk> chunk = Error{};
};

/// Whether a message begins with the place where it was raised, "name:LINE: ".
bool HasPlace(std::string_view message) {
  const auto colon = message.find(':');
  if (colon == std::string_view::npos) return false;
  const auto rest = message.substr(colon + 1);
  const auto end = rest.find_first_not_of("0123456789");
  // Only the first colon counts, and digits must stand between it and the next. "main:12: bad"
  // passes; "ValueError: bad" has no digit after the colon, and "main:12" has no second colon.
  return end != 0 && end != std::string_view::npos && rest[end] == ':';
}

/// An error raised inside the library, such as a program that ran too long, or by the script
/// itself with no place, such as a recursion that fills the stack, is told at the line of the
/// program that raised it: the innermost of the program's frames in the traceback.
std::string AtProgramLine(std::string message, std::string_view traceback, std::string_view name) {
  if (message.starts_with(name)) return message;
  const bool inLibrary = message.starts_with("polyfill:");
  if (!inLibrary && HasPlace(message)) return message;
  // A frame that overflowed the stack on its way in has no line yet; the one that called it has.
  const std::string frame = "\t" + std::string(name) + ":";
  std::string_view digits;
  std::size_t end = 0;
  // Takes the first frame that has a line. With the name "main", "\tmain:12: in f" gives the
  // digits "12" and ends the search, while a frame without digits leaves `end` at 0 and the search
  // goes on.
  for (auto at = traceback.find(frame); at != std::string_view::npos && end == 0;
       at = traceback.find(frame, at + 1)) {
    digits = traceback.substr(at + frame.size());
    end = digits.find_first_not_of("0123456789");
    if (end == std::string_view::npos) return message;
  }
  if (end == 0) return message;
  const std::string place = std::string(name) + ":" + std::string(digits.substr(0, end));
  if (!inLibrary) return place + ": " + message;
  const auto libraryPlace = message.find(": ");
  if (libraryPlace == std::string::npos) return message;
  return place + message.substr(libraryPlace);
}

}  // namespace

Result<Polyfill> LoadPolyfill() {
  const auto& compiled = Use<CompiledPolyfill>().chunk;
  if (!compiled) return compiled.GetError();
  try {
    const auto globals = script::NewGlobals();
    // Set before the run, so that the library's top-level code can already reach it.
    globals->Set("bignum", BigNumberFunctions());
    const List results = compiled->Run(globals);
    auto exports = results.empty() ? nullptr : results[0].AsObject<script::Table>();
    // A second result is required, but if it is no table the instance still loads, with its five
    // host functions left as empty values.
    if (!exports || results.size() < 2) return Fail("load polyfill error: no export list");
    const auto host = results[1].AsObject<script::Table>();
    return Polyfill{.exports = std::move(exports),
                    .format = host ? host->Get("print") : Value(),
                    .withText = host ? host->Get("withText") : Value(),
                    .lines = host ? host->Get("lines") : Value(),
                    .flush = host ? host->Get("flush") : Value(),
                    .place = host ? host->Get("place") : Value()};
  } catch (const script::ScriptError& error) {
    return Fail("load polyfill error: {}", error.what());
  }
}

void KnowLines(const Polyfill& polyfill, std::string_view zemCode, std::string_view name) {
  const auto mark = zemCode.rfind(py2zem::kLineMapMark);
  // The last mark is the one that counts, since a program's own text may contain the same
  // characters earlier. Code without a mark is left without a map.
  if (mark == std::string_view::npos) return;
  std::string_view map = zemCode.substr(mark + py2zem::kLineMapMark.size());
  map = map.substr(0, map.find('\n'));
  // The outcome is dropped on purpose of the result type alone: a map that fails to load does not
  // stop the program from being run.
  static_cast<void>(script::TryCall(polyfill.lines, {std::string(name), std::string(map)}));
}

Result<> SetCodeBlockEnv(const Polyfill& polyfill, const Record& environment) {
  const auto called = script::TryCall(polyfill.exports->Get("_set_codeblock_env"),
                                      {script::Table::New(environment)});
  if (!called) return called.GetError();
  return {};
}

Result<> RunStandalone(std::string_view zemCode, std::string_view name,
                       const std::function<void(const std::string&)>& printLine,
                       const std::function<void(const std::string&)>& printRest,
                       const std::function<std::string(const std::string& prompt)>& ask) {
  // Compiled before the library is loaded, so a program that does not compile is reported without
  // that work.
  const auto program = script::Chunk::Compile(zemCode, name);
  if (!program) return Fail("loadfile error: {}", program.Message());
  const auto polyfill = LoadPolyfill();
  if (!polyfill) return polyfill.GetError();
  // Copied into both closures, so that they hold the function themselves and do not refer to the
  // local `polyfill`.
  const Value format = polyfill->format;
  const Record environment{{"print", script::Wrap([format, printLine](Args arguments) {
                              printLine(script::First(script::Call(format, arguments)).TextOr());
                            })},
                           {"ask", script::Wrap([format, ask](Args arguments) {
                              return ask(script::First(script::Call(format, arguments)).TextOr());
                            })}};
  if (auto set = SetCodeBlockEnv(*polyfill, environment); !set) return set;
  KnowLines(*polyfill, zemCode, name);
  // This alters the export table itself, which touches no other run because LoadPolyfill made the
  // instance for this call.
  polyfill->exports->SetFallback(Value(script::NewGlobals()));
  std::optional<std::string> failure;
  try {
    script::Call(program->Bind(Value(polyfill->exports)));
  } catch (const script::ScriptError& error) {
    failure = AtProgramLine(error.what(), error.Traceback(), name);
  }
  // Done before the failure is looked at, so text printed without a line break still comes out
  // when the program then fails: after print("a", end="") and an error, "a" goes to `printRest`
  // and the error is returned.
  if (const auto rest = script::TryCall(polyfill->flush); rest && !rest->empty()) {
    if (const auto text = (*rest)[0].ToText(); text && !text->empty()) printRest(*text);
  }
  if (!failure) return {};
  // The library maps a script line to a Python line, so the message must already carry its
  // "name:LINE:", which AtProgramLine has seen to where it could. If the call gives no text, the
  // message with the script line is returned.
  const auto placed = script::TryCall(polyfill->place, {*failure});
  if (placed && !placed->empty()) {
    if (const auto text = (*placed)[0].ToText()) return Error{*text};
  }
  return Error{*failure};
}

}  // namespace tovimar::pyruntime
