/*
 * Turns a Python syntax tree into script text in one pass, all of it run by the Emitter's
 * constructor. The program-wide names are read first, then the module scope is opened, its names
 * hoisted and its statements written. Name lookups depend on the stack `scopes_`, whose blocks are
 * pushed and popped along with the indentation. Text leaves through `Line`, which keeps the output
 * and the line map in step.
 */
#include "plugins/py2zem/Emitter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "plugins/py2zem/Emitting.h"

namespace tovimar::py2zem {
namespace emitting {

std::string Quote(std::string_view text) {
  std::string quoted = "\"";
  for (const char character : text) {
    // Where plain char is signed, a byte from 0x80 up would be negative and pass for a control
    // character; as unsigned it is copied unchanged, so UTF-8 text survives.
    const auto byte = static_cast<unsigned char>(character);
    switch (character) {
      case '\\':
        quoted += "\\\\";
        break;
      case '"':
        quoted += "\\\"";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '\t':
        quoted += "\\t";
        break;
      default:
        if (byte < 0x20 || byte == 0x7f) {
          // Three digits always, so that a digit after the byte is not read into the escape: byte
          // 1 before "2" gives `\0012`.
          quoted += fmt::format("\\{:03d}", byte);
        } else {
          quoted += character;
        }
    }
  }
  return quoted + "\"";
}

/// A block comment that its text cannot close.
std::string BlockComment(std::string_view text) {
  // The comment ends at the first closing bracket of its level, which may also begin in the
  // text's last characters, as in "a]" before "]]".
  std::string level;
  // The first closer found must be the appended one. For "a]" the closer "]]" is found at 1
  // instead of 2, so the level grows to "=" and "]=]" is found at 2. The loop ends, since a level
  // as long as the text cannot match early.
  const auto closesEarly = [&] {
    const std::string closer = "]" + level + "]";
    return (std::string(text) + closer).find(closer) != text.size();
  };
  while (closesEarly()) level += '=';
  return fmt::format("--[{}[{}]{}]", level, text, level);
}

Emitter::Emitter(const Node& module, LineMap& lines) : lines_(lines) {
  ProgramNames program = ReadProgramNames(module);
  bound_ = std::move(program.bound);
  builders_ = std::move(program.builders);
  moduleGlobals_ = program.moduleGlobals;
  attributes_ = std::move(program.attributes);
  // `Hoist` and `Statements` work on the innermost scope, so it must exist before them, and the
  // program's names must be set, since `Local` and `BindsGlobal` read them.
  scopes_.push_back({.kind = Scope::Kind::Module, .blocks = {{}}, .classRef = {}});
  const std::vector<Node> body = module.Items("body");
  Hoist(body, {});
  Statements(body);
}

bool Emitter::BindsGlobal() const {
  return moduleGlobals_ && scopes_.size() == 1 && scopes_.back().kind == Scope::Kind::Module;
}

std::string Emitter::Local(const std::string& name) const {
  if (kScriptKeywords.contains(name)) return "py_" + name;
  // `list` is renamed only if the program binds it somewhere; otherwise the read must still reach
  // the runtime's `list`.
  if (kImplicitNames.contains(name) && bound_.contains(name)) return "py_" + name;
  return name;
}

// A field keeps its Python name even when it is a keyword: `end` becomes `["end"]`, not `py_end`.
std::string Emitter::Member(const std::string& name) {
  if (kScriptKeywords.contains(name)) return "[" + Quote(name) + "]";
  return "." + name;
}

bool Emitter::DeclaredHere(const std::string& name) const {
  for (const auto& block : scopes_.back().blocks) {
    if (block.contains(name)) return true;
  }
  return false;
}

// The module's scope counts here too; only class bodies are passed over.
bool Emitter::DeclaredInFunctions(const std::string& name) const {
  for (const Scope& scope : scopes_) {
    if (scope.kind == Scope::Kind::Class) continue;
    for (const auto& block : scope.blocks) {
      if (block.contains(name)) return true;
    }
  }
  return false;
}

void Emitter::Declare(const std::string& name, std::string heldAs) {
  Current().blocks.back().insert_or_assign(name, std::move(heldAs));
}

std::string Emitter::Resolve(const std::string& name) const {
  const Scope& scope = scopes_.back();
  // Names in a class body's outermost block are fields of the class; those of its inner blocks are
  // left to the search below.
  if (scope.kind == Scope::Kind::Class && scope.blocks.front().contains(name)) {
    return scope.classRef + Member(name);
  }
  // The innermost declaration decides; a class body's names are not seen from its methods.
  for (auto outer = scopes_.rbegin(); outer != scopes_.rend(); ++outer) {
    if (outer->kind == Scope::Kind::Class && outer != scopes_.rbegin()) continue;
    for (auto block = outer->blocks.rbegin(); block != outer->blocks.rend(); ++block) {
      const auto found = block->find(name);
      if (found == block->end()) continue;
      return found->second.empty() ? Local(name) : found->second;
    }
  }
  return Local(name);
}

void Emitter::Hoist(const std::vector<Node>& body, const Names& parameters) {
  ScopeNames scope = ReadScopeNames(body);
  // This must come before the `Bound` test below, which is what keeps a `global` name from being
  // declared as a local.
  Current().outer.insert(scope.outer.begin(), scope.outer.end());
  for (const auto& [name, place] : scope.firstBinding) {
    if (!parameters.contains(name) && !scope.outer.contains(name)) {
      Current().firstBinding.emplace(name, place);
    }
  }
  const std::set<std::string>& names = scope.own;
  std::vector<std::string> hoisted;
  for (const std::string& name : names) {
    if (!parameters.contains(name) && !Bound(name)) hoisted.push_back(name);
  }
  // The names are recorded but no `local` line is written, so their assignments reach globals.
  if (BindsGlobal()) {
    for (const std::string& name : hoisted) Declare(name);
    return;
  }
  // 130 names give one line of 100 and one of 30.
  for (std::size_t start = 0; start < hoisted.size(); start += 100) {
    std::string line = "local ";
    for (std::size_t i = start; i < std::min(hoisted.size(), start + 100); ++i) {
      line += (i == start ? "" : ", ") + Local(hoisted[i]);
      Declare(hoisted[i]);
    }
    Line(line);
  }
}

void Emitter::Line(std::string_view text) {
  if (!text.empty()) out_.append(static_cast<std::size_t>(depth_) * 4, ' ').append(text);
  out_ += '\n';
  // An embedded newline makes another output line, so "a\nb" is noted twice; a wrong count would
  // shift the Python line of everything after it.
  lines_.Note(pythonLine_,
              1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
}

void Emitter::Block(const std::vector<Node>& statements) {
  ++depth_;
  Current().blocks.emplace_back();
  for (std::size_t i = 0; i < statements.size(); ++i) {
    Statement(statements[i], i + 1 == statements.size());
  }
  // `Current()` is asked again instead of being held in a reference, since a nested definition may
  // grow `scopes_` and move its elements.
  Current().blocks.pop_back();
  --depth_;
}

void Emitter::Statements(const std::vector<Node>& statements) {
  for (std::size_t i = 0; i < statements.size(); ++i) {
    Statement(statements[i], i + 1 == statements.size());
  }
}

}  // namespace emitting

std::string Emit(const Node& module, LineMap& lines) {
  emitting::Emitter emitter(module, lines);
  return emitter.Take();
}

}  // namespace tovimar::py2zem
