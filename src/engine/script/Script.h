#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/core/Value.h"

/// ZEM scripts, run by the current state's Interpreter. See docs/scripting.md.
///
/// A script function reaches C++ as an ordinary function Value: `Call` runs it, gives a copy of
/// its first result and throws ScriptError. Nothing here may leave the state that made it.
namespace tovimar::script {

/// A failure inside a script; the message begins with "file:line:". Bound functions may throw it,
/// or any other std::exception, to fail the script that called them.
class ScriptError : public std::runtime_error {
 public:
  explicit ScriptError(const std::string& message, std::string traceback = {})
      : std::runtime_error(message), traceback_(std::move(traceback)) {}
  /// Empty until the error has passed through a script.
  const std::string& Traceback() const { return traceback_; }

 private:
  std::string traceback_;
};

/// Compiled script text, which can be run any number of times with different globals.
///
/// The globals are a Table (see NewGlobals) or a bound object with Index and NewIndex hooks.
/// A script can reach nothing but what they hold.
class Chunk {
 public:
  /// `name` is the file that messages name. Bytecode is refused.
  static Result<Chunk> Compile(std::string_view code, std::string_view name);
  static Result<Chunk> CompileExpression(std::string_view expression, std::string_view name);

  /// The chunk as a function, whose arguments are its `...`.
  Value Bind(const Value& globals) const;
  /// Like Call(Bind(globals), arguments), and cheaper.
  List Run(const Value& globals, Args arguments = {}) const;

 private:
  explicit Chunk(Value factory) : factory_(std::move(factory)) {}
  Value factory_;
};

/// Calls any function and gives all its results, tables as Table handles. Throws ScriptError.
List Call(const Value& function, Args arguments = {});
/// Like Call, with the error as a result.
Result<List> TryCall(const Value& function, Args arguments = {});
/// Compiles and runs `code`; either kind of error is the result.
Result<List> Run(std::string_view code, std::string_view name, const Value& globals,
                 Args arguments = {});

/// The first of some results, or nil.
Value First(const List& results);

/// `value` with every plain Container in it replaced by a list or a record. An empty table gives an
/// empty record; a table with a metatable is an object and stays a handle. Throws ScriptError
/// for a table that holds itself or is beyond all reasonable size.
Value Copy(const Value& value);

/// `function` with its first argument fixed. Unlike a C++ capture, this lives in the script heap,
/// so a cycle through it can be collected.
Value Partial(const Value& function, const Value& first);

struct Position {
  std::string file;
  int line = 0;
};
/// Where a script called the bound function that is running; no file when none did.
Position CallerPosition();

}  // namespace tovimar::script
