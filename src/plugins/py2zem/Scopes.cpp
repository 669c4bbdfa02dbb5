/*
 * Finds the names that a program and its scopes bind, before any text is written. One function
 * gathers facts about the whole module by name alone, without regard to scope. The other takes a
 * single body: it records where each name is first bound, sorts the names by how they are bound,
 * and from that decides which ones are declared at the start. Nested functions matter to it only
 * for their own name and for the names they mention.
 */
#include "plugins/py2zem/Scopes.h"

namespace tovimar::py2zem {

ProgramNames ReadProgramNames(const Node& module) {
  ProgramNames program;
  Walk(module, [&](const Node& node) {
    const std::string_view kind = node.Kind();
    if (kind == "Name" && IsKind(node.Field("ctx"), "Store")) program.bound.insert(node.Text("id"));
    if (kind == "FunctionDef" || kind == "ClassDef") program.bound.insert(node.Text("name"));
    if (kind == "arg") program.bound.insert(node.Text("arg"));
    if (kind == "alias") {
      const std::string as = node.Text("asname");
      program.bound.insert(as.empty() ? node.Text("name") : as);
    }
    // `del a.b` counts here as well as an assignment, since only plain reads are left out.
    if (kind == "Attribute" && !IsKind(node.Field("ctx"), "Load")) {
      program.attributes.insert(node.Text("attr"));
    }
    if (kind == "ClassDef") {
      for (const Node& statement : node.Items("body")) {
        const std::string_view what = statement.Kind();
        if (what == "FunctionDef" || what == "ClassDef") {
          program.attributes.insert(statement.Text("name"));
          continue;
        }
        Walk(statement, [&](const Node& inner) {
          // Stopping at nested scopes keeps their variables from passing for attributes: a class
          // with `size = 1` and a method `run` that sets `n` gives `size` and `run`, not `n`.
          if (IsNestedScope(inner)) return false;
          if (IsKind(inner, "Name") && IsKind(inner.Field("ctx"), "Store")) {
            program.attributes.insert(inner.Text("id"));
          }
          return true;
        });
      }
    }
    // `s += x` in one function marks the name `s` for the whole program; a target such as `self.s`
    // marks nothing.
    if (kind == "AugAssign" && IsKind(node.Field("op"), "Add") &&
        IsKind(node.Field("target"), "Name")) {
      program.builders.insert(node.Field("target").Text("id"));
    }
    return true;
  });
  // The names bound at the module's level, in its blocks too.
  std::set<std::string> moduleNames;
  Walk(module, [&](const Node& node) {
    const std::string_view kind = node.Kind();
    // A definition's name belongs to the module although its body does not, so it is taken before
    // the walk turns back at the nested scope.
    if (kind == "FunctionDef" || kind == "ClassDef") moduleNames.insert(node.Text("name"));
    if (IsNestedScope(node)) return false;
    if (kind == "Name" && IsKind(node.Field("ctx"), "Store")) moduleNames.insert(node.Text("id"));
    if (kind == "alias") {
      const std::string as = node.Text("asname");
      moduleNames.insert(as.empty() ? node.Text("name") : as);
    }
    return true;
  });
  // 40 names still stay locals; the 41st turns them all into globals.
  program.moduleGlobals = moduleNames.size() > kModuleLocals;
  return program;
}

ScopeNames ReadScopeNames(const std::vector<Node>& body) {
  ScopeNames scope;
  // Places compare by line, then by column, so (3, 8) comes before (4, 0), and the earliest one is
  // kept in whatever order the nodes are met.
  const auto bind = [&](const std::string& name, std::pair<int, int> place) {
    const auto [found, added] = scope.firstBinding.emplace(name, place);
    if (!added && place < found->second) found->second = place;
  };
  for (const Node& statement : body) {
    const std::string_view kind = statement.Kind();
    if (kind == "FunctionDef" || kind == "ClassDef") {
      bind(statement.Text("name"), PlaceOf(statement));
      // The body of the definition binds in a scope of its own, so only its name is taken here.
      continue;
    }
    if (kind == "Import" || kind == "ImportFrom") {
      for (const Node& alias : statement.Items("names")) {
        const std::string as = alias.Text("asname");
        bind(as.empty() ? alias.Text("name") : as, PlaceOf(statement));
      }
    }
    Walk(statement, [&](const Node& node) {
      if (IsKind(node, "Name") && IsKind(node.Field("ctx"), "Store")) {
        bind(node.Text("id"), PlaceOf(node));
      }
      if (IsKind(node, "FunctionDef") || IsKind(node, "ClassDef")) {
        bind(node.Text("name"), PlaceOf(node));
      }
      return !IsNestedScope(node);
    });
  }
  std::set<std::string> inBlocks;
  std::set<std::string> atTop;
  std::set<std::string> definitions;
  std::set<std::string> nestedReads;
  // Gathers every name the nested code mentions, its own variables and assignments included. The
  // surplus does no harm, since the set only picks among names bound at the top.
  const auto noteReads = [&](const Node& nested) {
    Walk(nested, [&](const Node& node) {
      if (IsKind(node, "Name")) nestedReads.insert(node.Text("id"));
      return true;
    });
  };
  // The lambda is handed itself in order to recurse: `a, (b, c) = v` adds `a`, `b` and `c`. An
  // attribute or subscript target binds no name and adds nothing.
  const auto addTargets = [](const Node& target, std::set<std::string>& into, auto& self) -> void {
    if (IsKind(target, "Name")) into.insert(target.Text("id"));
    if (IsKind(target, "Tuple") || IsKind(target, "List")) {
      for (const Node& element : target.Items("elts")) self(element, into, self);
    }
  };
  // `nested` is false only for the statements of the body itself; whatever is reached through a
  // statement's own blocks goes to `inBlocks`.
  const auto visit = [&](const std::vector<Node>& statements, bool nested, auto& self) -> void {
    std::set<std::string>& into = nested ? inBlocks : atTop;
    for (const Node& statement : statements) {
      const std::string_view kind = statement.Kind();
      if (kind == "FunctionDef" || kind == "ClassDef") {
        (nested ? inBlocks : definitions).insert(statement.Text("name"));
        noteReads(statement);
        continue;
      }
      Walk(statement, [&](const Node& node) {
        if (IsKind(node, "Lambda")) noteReads(node);
        return !IsNestedScope(node);
      });
      if (kind == "Global" || kind == "Nonlocal") {
        for (const std::string& name : statement.Texts("names")) scope.outer.insert(name);
      }
      if (kind == "Assign") {
        for (const Node& target : statement.Items("targets")) addTargets(target, into, addTargets);
      } else if (kind == "For") {
        // A loop over more targets than a function may hold keeps them in a table of its own.
        const Node target = statement.Field("target");
        // Only the outermost elements are counted: 32 of them still add their names, 33 add none.
        if (!IsKind(target, "Tuple") || target.Items("elts").size() <= kLoopTargetsAtOnce) {
          addTargets(target, into, addTargets);
        }
      } else if (kind == "AugAssign") {
        addTargets(statement.Field("target"), into, addTargets);
      } else if (kind == "Import" || kind == "ImportFrom") {
        for (const Node& alias : statement.Items("names")) {
          const std::string as = alias.Text("asname");
          std::string name = as.empty() ? alias.Text("name") : as;
          // `import a.b` binds `a`, while `import a.b as c` binds `c`.
          if (as.empty() && kind == "Import") name = name.substr(0, name.find('.'));
          into.insert(name);
        }
      }
      // A local declared inside a script block ends with it, whereas a Python name outlives its
      // `if` or loop, so these names are kept apart to be hoisted whatever their number.
      for (const char* field : {"body", "orelse", "finalbody"}) {
        self(statement.Items(field), true, self);
      }
    }
  };
  visit(body, false, visit);

  // Every name that the scope binds is its own from the start, as in Python, where a function's
  // assignment makes a local unless `global` or `nonlocal` says otherwise.
  std::set<std::string>& names = scope.own;
  // Names that `global` or `nonlocal` hands outward may still be in this set; `Emitter::Hoist`
  // leaves them out by way of `Bound`.
  names = inBlocks;
  names.insert(definitions.begin(), definitions.end());
  // A scope of very many names declares those bound only at its top where they stand: the script
  // allows a function 200 locals.
  if (atTop.size() + names.size() < kHoistedAtMost) {
    names.insert(atTop.begin(), atTop.end());
  } else {
    // With 100 names at the top and 50 others the sum reaches 150, and this branch is taken. A
    // function sees only locals declared above it, so a name that nested code mentions must still
    // be declared at the start.
    for (const std::string& name : atTop) {
      if (nestedReads.contains(name)) names.insert(name);
    }
  }
  return scope;
}

}  // namespace tovimar::py2zem
