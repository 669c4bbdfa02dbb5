/*
 * Gives an input its connection and the common ways of producing code, saving and loading. A
 * plugged block takes precedence over the input's value when code is made, but saving writes the
 * value and the block together.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Inputs/Input.h"

#include "Mod/DivivurOravEroruvAra/UI/Blockly/Block.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Helper.h"

namespace tovimar::ruz::blockly {

void Input::Init(Block* block, const BlockArgument* option) {
  BlockInputField::Init(block, option);
  // Made here and not in a constructor, because the virtual ConnectionType is answered by the
  // derived class.
  inputConnection.emplace(block, ConnectionType(), Connection::Side::Upper);
}

std::string Input::GetInputCode() const {
  const Block* plugged = GetInputBlock();
  return plugged ? plugged->GetBlockCode() : GetValue();
}

void Input::WriteXml(Helper::XmlSink& sink) const {
  const Block* plugged = GetInputBlock();
  if (!plugged && GetLabel().empty() && GetValue().empty()) return;
  sink.Open("Input");
  sink.Attribute("name", GetName());
  sink.Attribute("label", GetLabel());
  sink.Attribute("value", GetValue());
  if (plugged) plugged->WriteXml(sink);
  sink.Close();
}

void Input::LoadFromXmlNode(const xml::Node& node) {
  SetLabel(node.attr["label"].TextOr());
  SetValue(node.attr["value"].TextOr());
}

bool Input::PlugLoaded(Block& block) {
  Connection* end = ConnectionType() == Connection::Type::Value
                        ? (block.outputConnection ? &*block.outputConnection : nullptr)
                        : (block.previousConnection ? &*block.previousConnection : nullptr);
  // A slot that is already taken refuses too, so a second block cannot push out the first.
  if (!end || !inputConnection || inputConnection->IsConnection()) return false;
  inputConnection->Connect(*end);
  return true;
}

}  // namespace tovimar::ruz::blockly
