#include "plugins/py2zem/Transpile.h"

#include <string>
#include <vector>

#include <fmt/format.h>

#include "plugins/py2zem/Emitter.h"
#include "plugins/py2zem/LineMap.h"
#include "plugins/py2zem/Syntax.h"
#include "plugins/py2zem/Tree.h"

// The passes in order: Python's parser gives the tree (Syntax, Tree), the scope pass decides each
// name's binding (Scopes), the emitter writes the script text (Emitter), and the line map ends it
// with the Python line of each of its lines (LineMap).

namespace tovimar::py2zem {
namespace {

std::string ProblemLine(const std::vector<std::string>& lines, int line, int offset) {
  const std::string text =
      line >= 1 && static_cast<std::size_t>(line) <= lines.size() ? lines[line - 1] : "";
  return fmt::format("invalid syntax at line {} offset {} in code '{}'", line, offset, text);
}

}  // namespace

Transpiled Transpile(std::string_view source) {
  const std::vector<std::string> lines = SplitLines(source);
  auto parsed = SyntaxTree::Parse(source);
  if (const auto* problem = std::get_if<SyntaxProblem>(&parsed)) {
    std::string message = ProblemLine(lines, problem->line, problem->offset);
    if (!problem->message.empty() && problem->message != "invalid syntax") {
      message += " (" + problem->message + ")";
    }
    return {.error = true, .text = std::move(message)};
  }
  const auto& tree = std::get<SyntaxTree>(parsed);
  try {
    LineMap lines;
    std::string code = Emit(tree.Root(), lines);
    return {.error = false, .text = std::move(code) + lines.Comment()};
  } catch (const Unsupported& unsupported) {
    int line = unsupported.line;
    int column = unsupported.column;
    for (int at = line; !unsupported.keyword.empty() && at >= 1; --at) {
      if (static_cast<std::size_t>(at) > lines.size()) continue;
      const std::string& text = lines[static_cast<std::size_t>(at) - 1];
      const std::size_t start = text.find_first_not_of(" \t");
      if (start == std::string::npos ||
          text.compare(start, unsupported.keyword.size(), unsupported.keyword) != 0) {
        continue;
      }
      const std::size_t after = start + unsupported.keyword.size();
      if (after < text.size() && text[after] != ':' && text[after] != ' ') continue;
      line = at;
      column = static_cast<int>(start);
      break;
    }
    return {
        .error = true,
        .text = ProblemLine(lines, line, column + 1) + " (not taken: " + unsupported.what + ")"};
  }
}

}  // namespace tovimar::py2zem
