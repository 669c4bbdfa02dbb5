/*
 * Joins the worker's totals and its worlds into one flat record.
 */
#include "Mod/DivivurOravEroruvAra/Brindlemoor/Server/WorkerServer.h"

#include "Mod/DivivurOravEroruvAra/Core/Server/WorkerServer.h"

namespace tovimar::ruz::brindlemoor {

namespace {

struct WorldManagerSummary : WorkerTotals {
  WorldInfos worlds;

  static void Fields(auto& self, auto&& field) {
    // Puts the totals beside `worlds` instead of in a nested record; `field` is passed as an
    // lvalue because it is used again below.
    WorkerTotals::Fields(self, field);
    field("worlds", self.worlds);
  }
};

}  // namespace

Value GetWorldManager() {
  const WorkerServer& worker = Use<WorkerServer>();
  return ToValue(WorldManagerSummary{worker.Statistics(), worker.GetWorlds()});
}

}  // namespace tovimar::ruz::brindlemoor
