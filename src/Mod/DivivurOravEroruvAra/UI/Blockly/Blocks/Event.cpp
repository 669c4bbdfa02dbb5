#include "Mod/DivivurOravEroruvAra/UI/Blockly/Block.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blocks/Blocks.h"

namespace tovimar::ruz::blockly::blocks {

const Definitions& Event() {
  static const Definitions group = [] {
    const std::vector<std::string> keywords{"事件", "Event", "消息", "msg", "message"};
    BlockDefinition on =
        Statement("Event:On", "当收到 %1 消息时 ( msg ) %2",
                  {Arg("msgname", "field_input", "msgname"), Arg("msgcode", "input_statement")});
    on.category = "Event";
    on.keywords = keywords;
    on.ToZEM = [](const Block& b) {
      return Fill("Event:On(\"%s\", function(msg)\n    %s\nend)\n",
                  {b.GetFieldValue("msgname"), b.GetFieldValue("msgcode")});
    };
    BlockDefinition emit =
        Statement("Event:Emit", "广播 %1 消息 ( %2 ) ",
                  {Arg("msgname", "field_input", "msgname"), Arg("msgvalue", "input_value")});
    emit.category = "Event";
    emit.keywords = keywords;
    emit.ToZEM = [](const Block& b) {
      return Fill("Event:Emit(\"%s\", %s)\n",
                  {b.GetFieldValue("msgname"), b.GetValueAsString("msgvalue")});
    };
    return Definitions{std::make_shared<BlockDefinition>(std::move(on)),
                       std::make_shared<BlockDefinition>(std::move(emit))};
  }();
  return group;
}

}  // namespace tovimar::ruz::blockly::blocks
