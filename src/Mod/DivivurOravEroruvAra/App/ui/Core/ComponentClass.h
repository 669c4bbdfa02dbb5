#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Mod/DivivurOravEroruvAra/App/ui/Core/Node.h"

namespace tovimar::ruz::early {

/// What a component's tag stands for.
struct ComponentClass : Object {
  using Ptr = std::shared_ptr<ComponentClass>;
  enum class Kind {
    File,
    /// Shows the file that its attribute `filename` names.
    App,
    /// Shows what the enclosing component's user has given for it.
    Slot,
  };

  /// From a file's address, or from a record with `filename` or `template` and any replaced
  /// operations. A class is given back as it is; anything else gives null.
  static Ptr Extend(const Value& options);

  Kind kind = Kind::File;
  std::string filename;
  /// Given, or kept from the first reading of the file.
  std::string templateText;
  Record operations;
};

using ComponentMap = std::map<std::string, ComponentClass::Ptr, std::less<>>;

/// The tags of all this system's pages: `Use<Registry>()`. `App`, `Slot` and `WindowTitleBar` are
/// there from the start.
class Registry {
 public:
  /// Appends what a node of the component's template makes.
  using Parser = std::function<void(Component&, const NodePtr&, Pieces&)>;

  Registry();

  /// Registers a tag, or a list of them, for every page and also in `map`. Without a class it only
  /// gives the one that the tag has.
  ComponentClass::Ptr Register(const Value& tagname, const Value& tagclass,
                               ComponentMap* map = nullptr);
  /// The global map compares tags exactly; failing that, their case does not count.
  ComponentClass::Ptr Find(std::string_view tagname) const;

  /// ComponentBackup.h has two others.
  Parser parser;

 private:
  ComponentMap global_;
  ComponentMap ignoringCase_;
};

}  // namespace tovimar::ruz::early
