/*
 * Turns what scripts give as a component into a ComponentClass, and maps tags to these classes.
 * Register stores one shared class under each tag, both as written and in lower case; Find tries
 * the global map first and then the lower-case one.
 */
#include "Mod/DivivurOravEroruvAra/App/ui/Core/ComponentClass.h"

#include "Mod/DivivurOravEroruvAra/App/ui/Core/Parser.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/PrettyPrinter.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/script/Script.h"

namespace tovimar::ruz::early {
namespace {

ComponentClass::Ptr BuiltIn(ComponentClass::Kind kind) {
  auto builtIn = std::make_shared<ComponentClass>();
  builtIn->kind = kind;
  return builtIn;
}

}  // namespace

ComponentClass::Ptr ComponentClass::Extend(const Value& options) {
  if (auto given = options.AsObject<ComponentClass>()) return given;
  const Value fields = options.IsString() ? Record{{"filename", options}} : script::Copy(options);
  if (!fields.IsRecord()) return nullptr;
  auto made = std::make_shared<ComponentClass>();
  made->filename = fields["filename"].TextOr();
  made->templateText = fields["template"].TextOr();
  // Keeps all fields, `filename` and `template` included; RunOperation calls only those that are
  // functions.
  made->operations = fields.Fields();
  return made;
}

Registry::Registry() : parser(Parse) {
  Register("App", BuiltIn(ComponentClass::Kind::App));
  Register("Slot", BuiltIn(ComponentClass::Kind::Slot));
  Register("WindowTitleBar", "%ui%/Core/Components/WindowTitleBar.html");
}

ComponentClass::Ptr Registry::Register(const Value& tagname, const Value& tagclass,
                                       ComponentMap* map) {
  if (!tagname.IsString() && !tagname.IsList()) {
    log::Warn("Component", "无效组件:{}", tagname.ToString());
    return nullptr;
  }
  // With a map given, global_ stays untouched. Other components then reach the tag through
  // ignoringCase_, unless global_ holds that exact spelling.
  if (!map) map = &global_;
  ComponentClass::Ptr made = ComponentClass::Extend(tagclass);
  if (!made) {
    const auto known = map->find(tagname.TextOr());
    return known == map->end() ? Find(tagname.TextOr()) : known->second;
  }
  for (const Value& tag : tagname.IsList() ? tagname.Items() : List{tagname}) {
    if (!tag.IsString()) continue;
    Print("register component: " + tag.TextOr());
    (*map)[tag.TextOr()] = ignoringCase_[text::ToLower(tag.TextOr())] = made;
  }
  return made;
}

ComponentClass::Ptr Registry::Find(std::string_view tagname) const {
  if (const auto exact = global_.find(tagname); exact != global_.end()) return exact->second;
  // The lower-case map holds the latest registration: after "Card" and then "CARD", "card" gives
  // the class of "CARD", while "Card" still gives its own from global_.
  const auto found = ignoringCase_.find(text::ToLower(tagname));
  return found == ignoringCase_.end() ? nullptr : found->second;
}

}  // namespace tovimar::ruz::early
