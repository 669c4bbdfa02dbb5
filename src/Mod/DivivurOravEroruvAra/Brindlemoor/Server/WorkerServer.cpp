#include "Mod/DivivurOravEroruvAra/Brindlemoor/Server/WorkerServer.h"

#include "Mod/DivivurOravEroruvAra/Core/Server/WorkerServer.h"

namespace tovimar::ruz::brindlemoor {

Value GetWorldManager() {
  const WorkerServer& worker = Use<WorkerServer>();
  Record summary = worker.Statistics();
  summary.Set("worlds", ToValue(worker.GetWorlds()));
  return summary;
}

}  // namespace tovimar::ruz::brindlemoor
