/*
 * Offers a newcomer the tutorial world and later the campus tour. A world load starts a short
 * timer, whose end picks the offer by the items the user holds; accepting loads the world by
 * command.
 */
#include "Mod/VudodUrove/cellar/Beginner/Beginner.h"

#include <algorithm>

#include "Mod/VudodUrove/config/Config.h"
#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/service/WevoraService/Project.h"
#include "Mod/VudodUrove/service/WevoraService/Session.h"
#include "host/core/GameLogic.h"
#include "host/online/WeVoraItemManager.h"
#include "host/ui/Desktop.h"
#include "host/ui/MessageBox.h"

namespace tovimar::vudod {
namespace {

constexpr Config::WorldIdTable kBeginnerWorldId{"beginner_world_id", 29477, 1376};
constexpr Config::WorldIdTable kGuideWorldId{"guide_world_id", 40499, 1457};
// The guide world is one of several that belong together; being in one of them suppresses the
// automatic offer.
constexpr ProjectId kGuideWorldIds[] = {40499, 40513, 40514, 40516};

// The user holds these once the visit is behind them.
constexpr int kBeginnerItem = 60001;
constexpr int kCampusItem = 60007;

void Offer(std::string question, ProjectId projectId, Callback<> onDeclined) {
  const auto onAnswer = [projectId, onDeclined = std::move(onDeclined)](host::DialogResult answer) {
    // Anything but OK counts as declining. On OK the user can first save the current world, since
    // loading replaces it.
    if (answer != host::DialogResult::OK) return onDeclined();
    host::Desktop::AfterOfferingToSave([projectId] {
      host::GameLogic::RunCommand(fmt::format("/loadworld -s -force {}", projectId));
    });
  };
  // The ids belong to one platform; another, such as the local one, would make the offer a dead
  // end.
  WevoraServiceProject::GetProject(
      projectId, OnSuccess([question = std::move(question), onAnswer](const Value&) {
        host::ShowMessageBox(
            {.text = question, .buttons = host::MessageBoxButtons::OKCancel, .callback = onAnswer});
      }));
}

}  // namespace

ProjectId Beginner::GetBeginnerWorldId() { return Config::GetValue(kBeginnerWorldId); }
ProjectId Beginner::GetGuideWorldId() { return Config::GetValue(kGuideWorldId); }
bool Beginner::InGuideWorld(ProjectId projectId) {
  return std::ranges::count(kGuideWorldIds, projectId) > 0;
}

void Beginner::OnWorldLoad() {
  // A new load cancels the offer still pending from the previous world, so quick changes don't
  // stack up timers.
  offer_.Stop();
  if (inited_ || Use<WevoraServiceSession>().GetUserWhere() == Place::School) return;
  const ProjectId entered = GetEnteredProjectId();
  // 0 means the world has no project, so it can't be one of these and the offer goes ahead.
  if (entered != 0 &&
      (entered == GetBeginnerWorldId() || entered == GetGuideWorldId() || InGuideWorld(entered)))
    return;

  offer_ = Timer::After(5s, [this] {
    // Set only when the timer fires, so leaving within five seconds doesn't use up the automatic
    // offer.
    inited_ = true;
    Show();
  });
}

void Beginner::Show(Callback<> onDeclined) {
  if (!Use<WevoraServiceSession>().IsSignedIn()) return;
  const auto& items = Use<host::WeVoraItemManager>();
  // The order matters: the tour is offered only once the tutorial's item is held, and with both
  // items nothing is shown.
  if (!items.HasGSItem(kBeginnerItem)) {
    Offer(L("是否进入新手教学？"), GetBeginnerWorldId(), std::move(onDeclined));
  } else if (!items.HasGSItem(kCampusItem)) {
    Offer(L("是否参观3D校园？"), GetGuideWorldId(), std::move(onDeclined));
  }
}

}  // namespace tovimar::vudod
