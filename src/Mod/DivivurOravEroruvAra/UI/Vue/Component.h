#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/DivivurOravEroruvAra/UI/Vue/ComponentFile.h"
#include "Mod/DivivurOravEroruvAra/UI/Vue/Scope.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Element.h"

namespace tovimar::ruz::ui {

class Compile;

/// An element whose subtree, script and styles come from a component file. As the tag `component`
/// it shows the file that its attribute `src` names, or its attribute `template`, and follows them.
/// A class with a file of its own comes from Extend, or derives from this one and passes a Source.
class Component : public Element {
 public:
  struct Source {
    std::string filename;
    /// Text or a node record; it wins over the file.
    Value templateSource;
    /// A script's replacements for `OnBeforeCompile`, `OnCompile`, `OnAfterCompile` and
    /// `OnAttrValueChange`; each takes the component first.
    Record operations;
  };

  /// What was written between the component's tags for one slot.
  struct SlotContent {
    Record attr;
    std::vector<XmlNodePtr> children;
  };

  /// The class for a file's address, or for a record with `filename` or `template`. A class is
  /// given back as it is; anything else gives null.
  static ElementClassPtr Extend(const Value& options);

  Component();
  explicit Component(Source source);
  ~Component() override;

  bool IsComponent() const override { return true; }
  Element* Init(const XmlNodePtr& xmlNode, Window* window, Element* parent) override;
  ElementClassPtr GetElementByTagName(std::string_view tagName) const override;
  const StyleSheet* GetElementScopedStyleSheet(const Element& element) const override;

  Component* GetParentComponent() const;
  const ScopePtr& GetScope() const { return scope_; }
  bool IsCompiled() const { return compiled_; }
  /// The file that messages about its template name.
  virtual const std::string& GetSourceName() const { return file_->name; }

  void SetRef(const std::string& name, Element& element);
  ElementPtr GetRef(std::string_view name) const;

  /// Gives a tag, or a list of tags, a meaning in this subtree; `options` is as for Extend.
  /// Gives the class that the tag has now.
  ElementClassPtr Register(const Value& tagNames, const Value& options);
  /// Runs script text in the scope. Errors are logged.
  void ExecCode(std::string_view code, std::string_view name = "component");

  /// Null when nothing was written for the slot. `name` is in lower case.
  const SlotContent* FindSlotContent(std::string_view name) const;

 protected:
  /// For an element that has no file.
  explicit Component(std::string_view name);

  /// The element's attributes over the template's; styles and classes add up.
  static Record MergeAttributes(Record own, const Record& defaults);
  void InitComponent();

  virtual void OnBeforeCompile() {}
  virtual void OnCompile();
  virtual void OnAfterCompile() { CallHook("OnReady"); }
  void OnAfterChildAttach() override;
  void OnAttrValueChange(std::string_view name, const Value& value, const Value& old) override;

 private:
  void LoadComponent(const XmlNodePtr& xmlNode, const Record& changedAttr, Window* window,
                     Element* parent);
  void Reload();
  ComponentFile::Ptr LoadFile(const Record& attr) const;
  static bool IncludesItself(const xml::Node& node, const Element* parent);
  void InitByScriptNode();
  void InitSlotXmlNode();
  void Compile();
  void CompileNested(const Element& element);
  /// False when the class keeps the built-in operation.
  bool RunReplacement(std::string_view name, Args arguments = {});
  void Run(const Result<script::Chunk>& chunk);
  void CallHook(std::string_view name, Args arguments = {});

  /// Absent for the plain tag and for a slot.
  const std::optional<Source> source_;
  ComponentFile::Ptr file_;
  ComponentFile::Ptr scopedStyles_;
  /// The attributes as the last load left them.
  Record loadedAttr_;
  ScopePtr scope_;
  /// Shared with a compile that is under way, which a script can overtake with a reload.
  std::shared_ptr<ui::Compile> bindings_;
  StringMap<ElementClassPtr> components_;
  StringMap<std::weak_ptr<Element>> refs_;
  StringMap<SlotContent> slotContents_;
  bool loading_ = false;
  bool compiled_ = false;
};

/// The element itself if it is a component, else its nearest ancestor that is; null for null.
Component* NearestComponent(const Element* element);

}  // namespace tovimar::ruz::ui
