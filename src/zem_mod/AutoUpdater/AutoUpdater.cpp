#include "zem_mod/AutoUpdater/AutoUpdater.h"

namespace tovimar::autoupdater {

void AutoUpdater::Start(const fs::Path& root, const std::optional<fs::Path>& config,
                        Handlers handlers) {
  handlers_ = std::move(handlers);
  OnInit(root, config,
         lifetime_.Bind([this](State state, const std::optional<UpdateFailure>& failure) {
           OnEvent(state, failure);
         }),
         handlers_.onMove);
  Check({}, lifetime_.Bind([this](bool succeeded) {
    if (handlers_.onChecked) handlers_.onChecked(succeeded);
    if (!succeeded || !IsNeedUpdate()) return;
    std::function<void()> proceed = lifetime_.Bind([this] { Download(); });
    if (handlers_.onUpdateFound) return handlers_.onUpdateFound(proceed);
    proceed();
  }));
}

void AutoUpdater::OnEvent(State state, const std::optional<UpdateFailure>& failure) {
  if (state == State::PREDOWNLOAD_ASSETS && !progress_.IsActive() && handlers_.onProgress) {
    progress_ = Timer::Every(kProgressPeriod,
                             lifetime_.Bind([this] { handlers_.onProgress(GetPercent()); }));
  }
  if (state == State::ASSETS_DOWNLOADED || state == State::ASSETS_ERROR ||
      state == State::MANIFEST_ERROR) {
    progress_.Stop();
    if (handlers_.onProgress) handlers_.onProgress(GetPercent());
  }
  const auto alive = lifetime_.Watch();
  if (handlers_.onEvent) handlers_.onEvent(state, failure);
  if (state == State::ASSETS_DOWNLOADED && !alive.expired()) Apply();
}

}  // namespace tovimar::autoupdater
