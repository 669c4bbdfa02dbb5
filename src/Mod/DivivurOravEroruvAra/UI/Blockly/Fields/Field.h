#pragma once

#include "Mod/DivivurOravEroruvAra/UI/Blockly/BlockInputField.h"

namespace tovimar::ruz::blockly {

/// A part of a row that takes no block: a white rounded box with black text. The kinds replace
/// what they draw, how they are edited and what they write.
class Field : public BlockInputField {
 public:
  Field();
  void Init(Block* block, const BlockArgument* option) override;
  std::string_view GetClassName() const override { return "Field"; }
  void Render(gui::Painter& painter) override;
  void RenderContent(gui::Painter& painter) override;
  Measure UpdateWidthHeightUnitCount() override;
  bool IsField() const override { return true; }
  bool IsCanEdit() const override { return true; }
  Blockly* GetBlockly() const { return GetBlocklyElement(); }
  /// The value between double quotes, unchanged.
  std::string GetValueAsString() const override;
  void WriteXml(Helper::XmlSink& sink) const override;
  void LoadFromXmlNode(const xml::Node& node) override;
};

/// A run of message text.
class FieldLabel final : public Field {
 public:
  FieldLabel();
  std::string_view GetClassName() const override { return "FieldLabel"; }
  void RenderContent(gui::Painter& painter) override;
  Measure UpdateWidthHeightUnitCount() override;
  bool IsCanEdit() const override { return false; }
  void WriteXml(Helper::XmlSink&) const override {}
  void LoadFromXmlNode(const xml::Node&) override {}
};

/// The gap between two parts of a row.
class FieldSpace final : public Field {
 public:
  std::string_view GetClassName() const override { return "FieldSpace"; }
  void RenderContent(gui::Painter&) override {}
  Measure UpdateWidthHeightUnitCount() override;
  bool IsCanEdit() const override { return false; }
  void WriteXml(Helper::XmlSink&) const override {}
  void LoadFromXmlNode(const xml::Node&) override {}
};

}  // namespace tovimar::ruz::blockly
