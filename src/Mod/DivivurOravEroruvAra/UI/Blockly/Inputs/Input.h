#pragma once

#include <optional>
#include <string>

#include "Mod/DivivurOravEroruvAra/UI/Blockly/BlockInputField.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Connection.h"

namespace tovimar::ruz::blockly {

/// A slot into which blocks plug. The connected block is always read from `inputConnection`,
/// which owns it.
class Input : public BlockInputField {
 public:
  void Init(Block* block, const BlockArgument* option) override;
  std::string_view GetClassName() const override { return "Input"; }
  bool IsInput() const override { return true; }

  Block* GetInputBlock() const {
    return inputConnection ? inputConnection->GetConnectionBlock() : nullptr;
  }
  /// The code of the plugged block (with its chain), else the input's value.
  std::string GetInputCode() const;
  Block* GetNextBlock() const override { return GetInputBlock(); }
  std::string GetFieldValue() const override { return GetInputCode(); }
  std::string GetValueAsString() const override { return GetInputCode(); }

  /// Written only when a block is plugged in or label or value is not empty.
  void WriteXml(Helper::XmlSink& sink) const override;
  /// Takes label and value; a block in the element is left to the editor's loader, which plugs it
  /// in with `PlugLoaded`.
  void LoadFromXmlNode(const xml::Node& node) override;
  /// Connects a block built from this input's element; false when it lacks the connection that
  /// this input needs.
  bool PlugLoaded(Block& block);

  std::optional<Connection> inputConnection;

 protected:
  virtual Connection::Type ConnectionType() const = 0;
};

}  // namespace tovimar::ruz::blockly
