/*
 * Binds operations for scripts to the host's player, inventory, camera, account, messages and
 * scene. DescribeHostOperations calls one function for each area, and these add methods to the
 * sandbox's class description. The methods look the host objects up when a script calls them, so
 * the binding itself needs no open world. Values change form at this border: slots count from 1
 * for scripts and from 0 in the host, stacks shrink to block ids, and camera angles turn into
 * degrees.
 */
#include "Mod/DivivurOravEroruvAra/Tutorial/HostOperations.h"

#include <chrono>

#include <glm/trigonometric.hpp>

#include "engine/fs/Files.h"
#include "engine/runtime/Time.h"
#include "host/blocks/BlockEngine.h"
#include "host/code/CodeAPI.h"
#include "host/core/GameLogic.h"
#include "host/entities/EntityManager.h"
#include "host/items/Inventory.h"
#include "host/online/UserRecord.h"
#include "host/online/WeVoraItemManager.h"
#include "host/ui/MessageBox.h"
#include "host/view/CameraController.h"
#include "host/world/TamberlynLoginAdapter.h"

namespace tovimar::ruz::tutorial {
namespace {

using Self = TutorialSandbox&;
using Description = script::Class<TutorialSandbox>;

// Selecting and deselecting share this default, so a script that names no group clears what it has
// highlighted itself.
constexpr int kHighlightGroup = 6;

/// The item bar in a script's hands; its slots count from 1.
struct PlayerInventory : Object {};

// Turns a missing player into a script error, so that callers can use the reference without a test
// of their own.
host::Entity& Player() {
  const auto& player = Use<host::EntityManager>().GetPlayer();
  if (!player) throw script::ScriptError("no world is open");
  return *player;
}

std::size_t SlotIndex(std::size_t slot) {
  // The check has to precede the subtraction: slot 0 minus 1 would wrap round to the largest
  // std::size_t. Slot 1 gives index 0, and slot kSlots gives the last one.
  if (slot < 1 || slot > host::Inventory::kSlots) throw script::ScriptError("no such slot");
  return slot - 1;
}

/// From a block id, or a record of `id` and `blockData`.
host::ItemStack ToStack(const Value& item) {
  // Whatever does not convert to an int becomes 0. IdOf reports id 0 as nothing, so storing nil
  // empties a slot.
  return {.id = FromValue<int>(item.IsRecord() ? item["id"] : item).value_or(0),
          .blockData = FromValue<int>(item["blockData"]).value_or(0)};
}

std::optional<int> IdOf(const host::ItemStack& stack) {
  return stack.id == 0 ? std::nullopt : std::optional(stack.id);
}

void DescribeInventory() {
  using host::Inventory;
  // The object holds no data: its methods work on the shared Inventory, so two of them show a
  // script the same items.
  script::Class<PlayerInventory>("PlayerInventory")
      .Method("GetItem",
              [](PlayerInventory&, std::size_t slot) {
                return IdOf(Use<Inventory>().slots[SlotIndex(slot)]);
              })
      .Method("SetItem",
              [](PlayerInventory&, std::size_t slot, const Value& item) {
                Use<Inventory>().slots[SlotIndex(slot)] = ToStack(item);
              })
      .Method("GetHandToolIndex", [](PlayerInventory&) { return Use<Inventory>().handIndex + 1; })
      .Method("SetHandToolIndex", [](PlayerInventory&, std::size_t slot) {
        // A bad slot throws before the assignment, so the hand stays where it was.
        Use<Inventory>().handIndex = SlotIndex(slot);
      });
}

void DescribePlayer(Description& sandbox) {
  // The focus may be absent. The two speed methods allow for that, one doing nothing and the other
  // returning nil, while the block position methods go through Player and throw.
  const auto focus = [] { return Use<host::EntityManager>().GetFocus(); };
  sandbox.Method("GetPlayer", [] { return Use<host::EntityManager>().GetPlayer(); })
      .Method("GetPlayerInventory", [] { return std::make_shared<PlayerInventory>(); })
      .Method("SetPlayerSpeedScale",
              [focus](Self, double speed) {
                if (focus()) focus()->SetSpeedScale(speed);
              })
      .Method("GetPlayerSpeedScale",
              [focus] { return focus() ? Value(focus()->GetSpeedScale()) : Value(); })
      .Method("GetPlayerBlockPos",
              [] {
                const host::BlockPos pos = Player().GetBlockPos();
                return std::tuple(pos.x, pos.y, pos.z);
              })
      .Method("SetPlayerBlockPos",
              [](Self, int x, int y, int z) {
                Player().SetBlockPos({x, y, z});
              })
      .Method("GetPosByBlockPos",
              [](Self, int x, int y, int z) {
                const math::Vec3 bottom = host::BottomOf({x, y, z});
                return std::tuple(bottom.x, bottom.y, bottom.z);
              })
      .Method("GetBlockInRightHand", [] { return IdOf(Use<host::Inventory>().RightHand()); })
      .Method("SetBlockInRightHand",
              [](Self, const Value& item) { Use<host::Inventory>().RightHand() = ToStack(item); });
}

// SetCamera hands its arguments on unchanged to the "camera" function of CodeAPI; the other
// methods work on CameraController directly.
void DescribeCamera(Description& sandbox) {
  using host::CameraController;
  using enum host::CameraMode;
  sandbox
      .Method("SetKelvCameraEnableMouseRightButton",
              [](Self, bool enable) { Use<CameraController>().mouseRightButtonEnabled = enable; })
      .Method("SetCamera",
              [](Self, Args view) { Use<host::CodeAPI>().Functions()["camera"].Call(view); })
      .Method("GetCamera",
              [] {
                const CameraController& camera = Use<CameraController>();
                // Scripts receive distance, pitch and yaw in this order. A pitch of pi/6 is
                // reported as 30.
                return std::tuple(camera.GetDistance(), glm::degrees(camera.GetPitch()),
                                  glm::degrees(camera.GetYaw()));
              })
      .Method("SetCameraMode", [](Self, const Value& mode) {
        // Modes 1 and 2 are picked out by value; anything else, nil included, means the free
        // third-person view.
        Use<CameraController>().SetMode(mode == 2   ? ThirdPersonLookCamera
                                        : mode == 1 ? FirstPerson
                                                    : ThirdPersonFreeLooking);
      });
}

/// Without the token: any world may hold such a script.
Record SystemUser() {
  const host::UserRecord& user = Use<host::UserRecord>();
  // The fields are listed one by one, so a field added to UserRecord does not reach scripts until
  // it is added here.
  return {{"username", user.username},
          {"wevoraUsername", user.wevoraUsername},
          {"NickName", user.nickName},
          {"userType", user.userType}};
}

void DescribeServices(Description& sandbox) {
  // Wrapped once, outside the method, so that each call of GetSystemMessageBox returns the same
  // function value.
  const Value messageBox = script::Wrap([](const std::string& text, Value callback) {
    // The callback is captured by value because it may run after this call has returned. The
    // script sees the result as a plain number.
    host::ShowMessageBox({.text = text, .callback = [callback](host::DialogResult result) {
                            CallBack(callback, {static_cast<int>(result)});
                          }});
  });
  sandbox.Method("EnterMainWorld", host::TamberlynLoginAdapter::EnterWorld)
      .Method("GetUserInfo", [] { return Use<host::WeVoraItemManager>().GetProfile(); })
      .Method("GetSystemUser", SystemUser)
      .Method("GetSystemMessageBox", [messageBox]() -> const Value& { return messageBox; })
      .Method("GetTimeStamp", [] {
        // Whole milliseconds since the clock's epoch, rounded down: 1999.6 ms gives 1999.
        return std::chrono::floor<std::chrono::milliseconds>(Now().time_since_epoch()).count();
      });
}

void DescribeScene(Description& sandbox) {
  using host::SelectionManager;
  using Group = std::optional<int>;
  sandbox
      .Method("SelectBlock",
              [](Self, int x, int y, int z, Group group) {
                Use<SelectionManager>().SelectBlock({x, y, z}, group.value_or(kHighlightGroup));
              })
      .Method("DeselectBlock",
              [](Self, int x, int y, int z, Group group) {
                Use<SelectionManager>().DeselectBlock({x, y, z}, group.value_or(kHighlightGroup));
              })
      .Method("DeselectAllBlock",
              [](Self, Group group) {
                Use<SelectionManager>().DeselectAllBlock(group.value_or(kHighlightGroup));
              })
      .Method("IsExistFile",
              [](Self, const std::string& filename) {
                // The name is taken relative to the world's directory. One that Confine gives no
                // path for answers false, just as a missing file does.
                const auto path = fs::Confine(host::GameLogic::GetWorldDirectory(), filename);
                return path && fs::IsFile(*path);
              })
      .Method("SetKeyboardMouse",
              [](Self, bool keyboard, bool mouse) {
                // Scripts say what is enabled and the host keeps what is blocked, hence the
                // negations: (true, false) leaves the keyboard free and blocks the mouse.
                Use<host::CameraController>().keyboardBlocked = !keyboard;
                Use<host::SceneContextManager>().mouseBlocked = !mouse;
              })
      .Method("ActivateBlock",
              [](Self, int x, int y, int z) {
                Use<host::BlockEngine>().ActivateBlock({x, y, z});
              })
      // Older tutorials call it, and it has never had an effect.
      .Method("PlayMovies", [] {});
}

}  // namespace

// DescribeInventory takes no sandbox because it describes a class of its own, whose objects
// GetPlayerInventory hands out.
void DescribeHostOperations(Description& sandbox) {
  DescribeInventory();
  DescribePlayer(sandbox);
  DescribeCamera(sandbox);
  DescribeServices(sandbox);
  DescribeScene(sandbox);
}

}  // namespace tovimar::ruz::tutorial
