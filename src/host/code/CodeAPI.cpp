#include "host/code/CodeAPI.h"

#include <algorithm>
#include <cmath>

#include "engine/script/Binding.h"
#include "host/blocks/BlockEngine.h"
#include "host/code/CodeGlobals.h"
#include "host/code/CodeTasks.h"
#include "host/core/CommandManager.h"
#include "host/core/GameLogic.h"
#include "host/entities/EntityManager.h"

namespace tovimar::host {
namespace {

Duration Seconds(double seconds) {
  constexpr double kLongest = 365 * 24 * 3600;
  const std::chrono::duration<double> bounded(seconds > 0 ? std::min(seconds, kLongest) : 0);
  return std::chrono::duration_cast<Duration>(bounded);
}

Result<script::Yield> Wait(std::optional<double> seconds) {
  const Result<> sleeping = Use<CodeTasks>().Sleep(Seconds(seconds.value_or(0)));
  if (!sleeping) return sleeping.GetError();
  return script::Yield{};
}

void Say(const Value& text, std::optional<double> seconds) {
  std::shared_ptr<Entity> speaker = Use<CodeTasks>().CurrentActor();
  if (!speaker) speaker = Use<EntityManager>().GetPlayer();
  if (speaker) speaker->Say(text.IsNil() ? "" : text.ToString(), Seconds(seconds.value_or(4)));
}

/// On behalf of an entity, so that it does not count as the person's own even when a typed command
/// has set the script off.
bool RunCommand(const std::string& line) {
  const auto player = Use<EntityManager>().GetPlayer();
  return player && Use<CommandManager>().RunCommand(line, player);
}

/// The table at a dotted path among the world's globals, made where it is missing.
std::shared_ptr<script::Table> GetTable(const std::string& path) {
  std::shared_ptr<script::Table> table = Use<CodeGlobals>().GetCurrentGlobals();
  for (const std::string& name : text::Words(path, ".")) {
    auto inner = table->Get(name).AsObject<script::Table>();
    if (!inner) table->Set(name, inner = script::Table::New());
    table = std::move(inner);
  }
  return table;
}

void DescribeEntity() {
  script::Class<Entity>("Entity")
      .Weak()
      .Method("GetName", &Entity::GetName)
      .Method("GetBlockPos",
              [](Entity& entity) {
                const BlockPos pos = entity.GetBlockPos();
                return std::tuple(pos.x, pos.y, pos.z);
              })
      .Method("SetBlockPos",
              [](Entity& entity, int x, int y, int z) {
                entity.SetBlockPos({x, y, z});
              })
      .Method("GetSpeedScale", &Entity::GetSpeedScale)
      .Method("SetSpeedScale", &Entity::SetSpeedScale)
      .Method("SetFacing", &Entity::SetFacing);
}

}  // namespace

CodeAPI::CodeAPI() {
  using script::Wrap;
  DescribeEntity();
  functions_ = {
      {"wait", Wrap(Wait)},
      {"say", Wrap(Say)},
      {"gettable", Wrap(GetTable)},
      {"tip", Wrap([](const Value& text) { GameLogic::AddBBS(text.ToString(), 5s); })},
      {"cmd", Wrap(RunCommand)},
      {"broadcast", Wrap([](const std::string& name, const Value& message) {
         Use<CodeGlobals>().BroadcastTextEvent(name, message);
       })},
      {"getActor",
       Wrap([](const std::string& name) { return Use<EntityManager>().FindByName(name); })},
      {"getPlayer", Wrap([] { return Use<EntityManager>().GetPlayer(); })},
      {"getBlock", Wrap([](int x, int y, int z) {
         const Block block = Use<BlockEngine>().GetBlock({x, y, z});
         return std::tuple(block.id, block.data);
       })},
      {"setBlock", Wrap([](int x, int y, int z, int id, std::optional<int> data) {
         return Use<BlockEngine>().SetBlock({x, y, z}, {id, data.value_or(0)}, kNotifyNeighbours);
       })},
  };
}

}  // namespace tovimar::host
