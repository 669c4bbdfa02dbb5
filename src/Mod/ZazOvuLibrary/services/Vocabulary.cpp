/*
 * Builds the table of names that one modelling script can use and ties its functions to the
 * environment of that script. Two tables pair names with plain functions: readers, whose node is
 * added below the current one, and statements, which return nothing. AddFunctions wraps both
 * kinds, and a few functions of its own, into one call shape, and Definitions puts each into the
 * globals. When a script calls one, the environment is looked up, the arguments are copied, and
 * only then does the operation run.
 */
#include "Mod/ZazOvuLibrary/services/Vocabulary.h"

#include "Mod/ZazOvuLibrary/doms/DomParser.h"
#include "Mod/ZazOvuLibrary/services/Modifiers.h"
#include "Mod/ZazOvuLibrary/services/NodeBinding.h"
#include "Mod/ZazOvuLibrary/services/PathBinding.h"
#include "Mod/ZazOvuLibrary/services/ShapeReaders.h"
#include "Mod/ZazOvuLibrary/services/SolidReaders.h"
#include "Mod/ZazOvuLibrary/services/ZazOvuEnvironment.h"
#include "Mod/ZazOvuLibrary/utils/Failure.h"
#include "Mod/ZazOvuLibrary/utils/mathext.h"
#include "engine/runtime/State.h"
#include "engine/script/Binding.h"

namespace tovimar::cad {
namespace {

using Environment = ZazOvuEnvironment;
using Operation = std::function<script::Results(Environment&, Args)>;

/// Functions that make a node; it becomes the last child of the current node.
constexpr std::pair<std::string_view, NodePtr (*)(Args)> kReaders[] = {
    {"cube", ReadCube},
    {"sphere", ReadSphere},
    {"cylinder", ReadCylinder},
    {"polyhedron", ReadPolyhedron},
    {"circle", ReadCircle},
    {"square", ReadSquare},
    {"polygon", ReadPolygon},
    {"rectangle", ReadRectangle},
    {"roundedRectangle", ReadRoundedRectangle},
    {"ellipse", ReadEllipse},
    {"innerToCAG", ReadInnerToCAG},
    {"expandToCAG", ReadExpandToCAG},
    {"rectangular_extrude", ReadRectangularExtrude},
    {"linear_extrude", ReadLinearExtrude},
    {"rotate_extrude", ReadRotateExtrude},
};

void DefineProperty(Environment& environment, Args arguments) {
  environment.Context().DefineProperty(arguments[0]);
}

void SetProperty(Environment& environment, Args arguments) {
  // Without a usable name nothing is set, and the script goes on.
  const auto name = arguments[0].ToText();
  if (name) environment.Context().SetPropertyValue(*name, arguments[1]);
}

void LoadXml(Environment& environment, Args arguments) {
  // The parsed tree goes below the current node but does not become current, so later shapes are
  // its siblings.
  environment.GetNode()->AddChild(DomParser::LoadStr(arguments[0].TextOr()));
}

/// Functions that give nothing.
constexpr std::pair<std::string_view, void (*)(Environment&, Args)> kStatements[] = {
    {"translate", Translate},
    {"rotate", Rotate},
    {"scale", Scale},
    {"color", Color},
    {"defineProperty", DefineProperty},
    {"set", SetProperty},
    {"loadXml", LoadXml},
    {"push", [](Environment& self, Args) { self.Push(); }},
    {"pop", [](Environment& self, Args) { self.Pop(); }},
    {"include", [](Environment& self, Args given) { self.Include(given[0].ToText()); }},
    {"log", [](Environment& self, Args given) { self.Log(Use<NodeBinding>().FormatLine(given)); }},
};

/// Fills the globals with functions that act on one environment, and take tables as copies.
class Definitions {
 public:
  // Holds the globals by reference, so the table must outlive this object. The functions that Add
  // makes do not use that reference.
  Definitions(script::Table& globals, std::weak_ptr<Environment> environment)
      : globals_(globals), environment_(std::move(environment)) {}

  void Add(std::string_view name, Operation operation) {
    // A function can outlive its script as the value of a property.
    const auto call = [weak = environment_, operation = std::move(operation)](Args arguments) {
      // The lock keeps the environment alive until the operation returns. A captured shared
      // pointer would instead keep it alive for as long as any script value holds the function.
      const auto environment = weak.lock();
      if (!environment) throw ModelError("the script that this function belongs to has ended");
      // The operation sees only the copies, so it can keep or change a table without the script
      // noticing, and later changes by the script do not reach it. The list lives until the
      // operation has returned.
      List copies;
      for (const Value& argument : arguments) copies.push_back(script::Copy(argument));
      return operation(*environment, copies);
    };
    globals_.Set(name, script::Wrap(call));
  }

 private:
  script::Table& globals_;
  std::weak_ptr<Environment> environment_;
};

void AddFunctions(Definitions definitions) {
  using script::Results;
  for (const auto& [name, read] : kReaders) {
    definitions.Add(name, [read = read](Environment& self, Args arguments) {
      // The reader runs before the tree is touched, so one that throws adds no child.
      const NodePtr node = read(arguments);
      self.GetNode()->AddChild(node);
      return Results{{node}};
    });
  }
  for (const auto& [name, run] : kStatements) {
    definitions.Add(name, [run = run](Environment& self, Args arguments) {
      run(self, arguments);
      return Results{};
    });
  }
  for (const char* action : {"union", "difference", "intersection"}) {
    // The pushed node stays current, so the shapes that follow become the operands until the
    // enclosing push is popped. Capturing the bare pointer is enough, because a string literal
    // lives as long as the program.
    definitions.Add(action, [action](Environment& self, Args) {
      self.PushImplicitly().SetTag(kActionTag, action);
      return Results{};
    });
  }
  // Two names for the same function; both give the node that is current at the time of the call,
  // not when the globals were made.
  for (const char* name : {"getNode", "current"}) {
    definitions.Add(name, [](Environment& self, Args) { return Results{{self.GetNode()}}; });
  }
  definitions.Add("get", [](Environment& self, Args arguments) {
    const auto name = arguments[0].ToText();
    // A missing name gives an empty value instead of an error, which matches how setting treats
    // it.
    return Results{{name ? self.Context().GetPropertyValue(*name) : Value()}};
  });
  // A path is only returned and never joins the tree by itself.
  definitions.Add("path2d", [](Environment&, Args given) { return Results{{Path2d(given[0])}}; });
}

}  // namespace

Value MakeGlobals(const std::shared_ptr<ZazOvuEnvironment>& environment) {
  Use<NodeBinding>();
  Use<PathBinding>();
  // Just two tables are carried over from the standard globals; anything else in them stays out of
  // the script's reach unless it is added here. New globals are made for each call, so scripts do
  // not share these tables.
  const auto standard = script::NewGlobals();
  const auto globals = script::Table::New(Record{{"math", standard->Get("math")},
                                                 {"string", standard->Get("string")},
                                                 {"PI", mathext::kScriptPi},
                                                 {"pi", mathext::kScriptPi}});
  // This is the same table and not a copy, so the functions added next can be found through _G
  // too.
  globals->Set("_G", globals);
  AddFunctions({*globals, environment});
  return globals;
}

}  // namespace tovimar::cad
