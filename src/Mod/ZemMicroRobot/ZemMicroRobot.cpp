#include "Mod/ZemMicroRobot/ZemMicroRobot.h"

#include "common/codeblock/LanguageCodeBlock.h"
#include "engine/core/Log.h"

namespace tovimar::microrobot {
namespace {

constexpr common::LanguageCodeBlock kBlock{
    .modName = "ZemMicroRobot",
    .blockName = "ZemMicroRobotBlock",
    .itemClass = "ItemZemMicroRobotBlock",
    .text = "zem robot 代码模型",
    .icon = "Mod/ZemMicroRobot/textures/icon.png",
    .langConfigFile = "zem_micro_robot",
    .codeLanguageType = "zem",
    .blockId = ZemMicroRobot::kBlockId,
    .colour = 0xE000,
    .registeredLine = "zem robot  is registered",
};

}  // namespace

void ZemMicroRobot::Init() {
  log::Info(GetName(), "plugin initialized");
  common::RegisterLanguageCodeBlock(kBlock, lifetime_);
}

}  // namespace tovimar::microrobot
