/*
 * Puts the questions that come before a shared world is opened, and turns the answers into
 * callbacks. Lock asks the service who holds the world, while CompareVersion works from a status
 * that it is given. Both put the read-only flag in the store before they report that choice,
 * because the load that follows depends on it.
 */
#include "Mod/VudodUrove/cellar/Common/LoadWorld/ShareTypeWorld.h"

#include "Mod/VudodUrove/cellar/Common/MsgBox/MsgBox.h"
#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/service/WevoraService/WorldLocks.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "host/core/Translation.h"

namespace tovimar::vudod::ShareTypeWorld {

using host::DialogResult;

void Lock(const WorldInstance& world, Callback<> allowed, Callback<> readOnly) {
  WorldLocks::GetLockInfo(
      world.wvProjectId, [=, closeBox = ShowWaitBox()](const std::optional<LockInfo>& lock) {
        // The wait box goes first, since each path below either runs the caller's code or opens a
        // dialog.
        closeBox();
        // A lock of this user's is taken over, whichever run took it.
        if (!lock || !lock->owner || lock->owner->userId == Use<Store>().Get(keys::kUserId))
          return allowed();

        // Forcing takes a second confirmation, and only that one runs `allowed`.
        const auto insist = [allowed] {
          host::Confirm(L("强制打开后，您可能会覆盖其他成员正在编辑的内容，是否继续？"), allowed);
        };
        const auto openReadOnly = [readOnly] {
          Use<Store>().Set(keys::kReadOnly, true);
          readOnly();
        };
        const std::string& holder = lock->owner->username;
        Use<MsgBox>().Dialog(
            {.dialogName = "MultiPlayerWolrdOthersOccupy",
             .content = L("{}正在以独占模式编辑世界{}，请联系{}退出编辑或者以只读模式打开世界",
                          holder, world.foldername, holder),
             .title = L("世界被占用"),
             .labels = {{DialogResult::Yes, L("知道了")},
                        {DialogResult::No, readOnly ? L("只读模式打开") : L("强制打开")}},
             .callback = [=](DialogResult answer) {
               // The second button has two meanings, and its caption above follows the same test:
               // with a `readOnly` callback it opens read-only, without one it forces. Any other
               // answer runs neither callback, so the caller must not wait for one.
               if (answer != DialogResult::No) return;
               readOnly ? openReadOnly() : insist();
             }});
      });
}

void CompareVersion(std::optional<WorldStatus> status, Callback<VersionChoice> done) {
  // An absent status counts as Normal too, so `done` runs at once without a question.
  if (status != WorldStatus::RemoteBigger) return done(VersionChoice::Normal);

  const Store& store = Use<Store>();
  Use<MsgBox>().Dialog(
      {.dialogName = "MultiPlayerWorldUpdate",
       .content = L("你的本地版本{}比远程版本{}旧， 是否更新为最新的远程版本？",
                    store.GetOr(keys::kCurrentRevision), store.GetOr(keys::kRemoteRevision)),
       .title = L("多人世界"),
       .labels = {{DialogResult::Yes, L("同步")}, {DialogResult::No, L("只读模式打开")}},
       .callback = [done](DialogResult answer) {
         // A dialog dismissed in any other way never calls `done`, and the opening simply stops.
         if (answer == DialogResult::Yes) done(VersionChoice::Sync);
         if (answer != DialogResult::No) return;
         Use<Store>().Set(keys::kReadOnly, true);
         done(VersionChoice::ReadOnly);
       }});
}

}  // namespace tovimar::vudod::ShareTypeWorld
