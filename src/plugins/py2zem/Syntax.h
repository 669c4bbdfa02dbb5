#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Python's own parser, reached through the embedded interpreter: every program that Python takes
// parses here, and a program that it refuses gives Python's line, offset and message.

namespace tovimar::py2zem {

/// A node of the `ast` module's tree. It borrows from the tree that made it, so it lives no longer
/// than that tree's SyntaxTree.
class Node {
 public:
  Node() = default;
  explicit Node(void* object) : object_(object) {}

  bool Empty() const;
  /// The node's class name in `ast`: "FunctionDef", "Name", "Add", ...
  std::string_view Kind() const;
  Node Field(const char* name) const;
  /// The nodes in its fields, lists of nodes spread out, in the order of its class's `_fields`.
  std::vector<Node> Children() const;
  std::vector<Node> Items(const char* name) const;
  /// A field that holds a list of texts, as the names of `global`.
  std::vector<std::string> Texts(const char* name) const;
  /// Each of these gives a default for a field that is missing or of another type.
  std::string Text(const char* name) const;
  std::int64_t Integer(const char* name) const;
  int Line() const { return static_cast<int>(Integer("lineno")); }
  int Column() const { return static_cast<int>(Integer("col_offset")); }

  /// What a `Constant` holds.
  struct None {};
  struct Unknown {};
  using Constant = std::variant<None, bool, std::string, double, Unknown>;
  Constant Value() const;
  /// The literal of a `Constant` number as Python writes it back ("10", "1.07", "1e+100").
  std::string NumberLiteral() const;

 private:
  void* object_ = nullptr;
};

struct SyntaxProblem {
  int line = 0;
  /// From 1.
  int offset = 0;
  std::string message;
};

/// One parsed program.
class SyntaxTree {
 public:
  /// Starts the embedded interpreter the first time. Not thread-safe: one thread parses.
  static std::variant<SyntaxTree, SyntaxProblem> Parse(std::string_view source);

  SyntaxTree(SyntaxTree&& other) noexcept;
  SyntaxTree& operator=(SyntaxTree&& other) noexcept;
  ~SyntaxTree();

  Node Root() const { return Node(root_); }

 private:
  explicit SyntaxTree(void* root) : root_(root) {}
  void* root_ = nullptr;
};

}  // namespace tovimar::py2zem
