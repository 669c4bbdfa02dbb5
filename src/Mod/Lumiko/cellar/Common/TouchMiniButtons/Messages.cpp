/*
 * Turns the table's sample rows into records and answers a filter with a list built anew on each
 * call.
 */
#include "Mod/Lumiko/cellar/Common/TouchMiniButtons/Messages.h"

#include "engine/runtime/State.h"
#include "host/core/Filters.h"

namespace tovimar::lumiko {

List DialogMessages::Rows() {
  List rows;
  for (const Row& row : messages) {
    // The keys are those that `MainSceneUIButtons` reads from a chat message.
    rows.emplace_back(Record{{"speakerIsMe", row.speakerIsMe},
                             {"dialog", row.dialog},
                             {"avatar", row.avatar},
                             {"nickname", row.nickname}});
  }
  return rows;
}

void DialogMessages::Register(Lifetime& owner) {
  owner.Keep(Use<host::Filters>().AddFilter("Mod.Lumiko.Common.MainUIButtons.DialogMessages", [] {
    return Record{{"messages", Rows()}};
  }));
}

}  // namespace tovimar::lumiko
