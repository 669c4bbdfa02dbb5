/*
 * Makes the two blocks that subscribe to a message and broadcast one. EventBlock gives both the
 * message name as first field and takes the second argument and the generator from the caller. The
 * generators write calls on the script's Event object, with the name between double quotes.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Block.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blocks/Blocks.h"

namespace tovimar::ruz::blockly::blocks {

namespace {

/// A statement block of the event group, which names a message in its first field.
std::shared_ptr<BlockDefinition> EventBlock(std::string type, std::string message,
                                            const BlockArgument& second,
                                            std::function<std::string(const Block&)> generator) {
  BlockDefinition definition = Statement(std::move(type), std::move(message),
                                         {Arg("msgname", "field_input", "msgname"), second});
  // FileSet replaces this category when it files the group; the keywords stay as set here.
  definition.category = "Event";
  definition.keywords = {"事件", "Event", "消息", "msg", "message"};
  definition.ToZEM = std::move(generator);
  return std::make_shared<BlockDefinition>(std::move(definition));
}

}  // namespace

const Definitions& Event() {
  static const Definitions group{
      EventBlock("Event:On", "当收到 %1 消息时 ( msg ) %2", Arg("msgcode", "input_statement"),
                 [](const Block& b) {
                   // The body becomes a function with the parameter msg, so blocks placed inside
                   // can refer to msg.
                   return Fill("Event:On(\"%s\", function(msg)\n    %s\nend)\n",
                               {b.GetFieldValue("msgname"), b.GetFieldValue("msgcode")});
                 }),
      EventBlock("Event:Emit", "广播 %1 消息 ( %2 ) ", Arg("msgvalue", "input_value"),
                 [](const Block& b) {
                   // With the name "hit" and the value 5 this writes Event:Emit("hit", 5).
                   return Fill("Event:Emit(\"%s\", %s)\n",
                               {b.GetFieldValue("msgname"), b.GetValueAsString("msgvalue")});
                 })};
  return group;
}

}  // namespace tovimar::ruz::blockly::blocks
