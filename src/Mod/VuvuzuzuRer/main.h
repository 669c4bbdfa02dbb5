#pragma once

#include <memory>

#include "Mod/VuvuzuzuRer/components/MainPage.h"
#include "engine/core/Lifetime.h"
#include "host/core/ModBase.h"

namespace tovimar::explorer {

class ExplorerStore;
class ExplorerTask;

/// The explorer, in which people browse, search and play the platform's projects. It stands on the
/// world-sharing mod, and others reach it through the filters "cellar.explorer.show" and
/// "cellar.explorer.close".
class VuvuzuzuRer : public host::ModBase {
 public:
  static constexpr char kVersion[] = "0.0.5";

  VuvuzuzuRer();

  void Init() override;
  /// Opens the main page; false, after saying so, without the world-sharing mod.
  bool Init(OpenRequest request);
  void OnWorldLoad() override;

  /// Null until a world that was played from the explorer has loaded.
  const std::shared_ptr<ExplorerTask>& GetCurTask() const { return curTask_; }

 private:
  std::shared_ptr<ExplorerStore> store_;
  std::shared_ptr<ExplorerTask> curTask_;
  Subscription deathEvent_;
  Lifetime lifetime_;
};

}  // namespace tovimar::explorer
