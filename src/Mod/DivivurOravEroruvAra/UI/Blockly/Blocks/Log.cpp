/*
 * Makes two statement blocks for the script's Log object, one that writes a value at a chosen
 * level and one that sets the level. Both hold a copy of the same drop-down.
 */
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Block.h"
#include "Mod/DivivurOravEroruvAra/UI/Blockly/Blocks/Blocks.h"

namespace tovimar::ruz::blockly::blocks {

const Definitions& Log() {
  static const Definitions group = [] {
    BlockArgument level = Arg("level", "field_select");
    // The second text of each pair goes into the script, as a method name in one block and as a
    // quoted string in the other: Info gives Log:Info(x) or Log:SetLevel("Info").
    level.options = {{"调试", "Debug"}, {"信息", "Info"}, {"警告", "Warn"}, {"错误", "Error"}};
    BlockDefinition log =
        Statement("Log:Log", "打印日志 %1 %2", {level, Arg("value", "input_value")});
    log.category = "Log";
    log.keywords = {"日志", "Log", "打印", "输出"};
    log.ToZEM = [](const Block& b) {
      return Fill("Log:%s(%s)\n", {b.GetFieldValue("level"), b.GetValueAsString("value")});
    };
    BlockDefinition setLevel = Statement("Log:SetLevel", "设置日志级别 %1", {level});
    setLevel.category = "Log";
    setLevel.keywords = {"日志", "Log", "日志级别"};
    setLevel.ToZEM = [](const Block& b) {
      return Fill("Log:SetLevel(\"%s\")\n", {b.GetFieldValue("level")});
    };
    return Definitions{std::make_shared<BlockDefinition>(std::move(log)),
                       std::make_shared<BlockDefinition>(std::move(setLevel))};
  }();
  return group;
}

}  // namespace tovimar::ruz::blockly::blocks
