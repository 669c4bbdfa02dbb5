#include "zem_mod/AutoUpdater/Updates.h"

#include "engine/core/Log.h"
#include "engine/runtime/Environment.h"
#include "host/core/Filters.h"
#include "host/core/Translation.h"
#include "zem_mod/AutoUpdater/UpdaterPage.h"

namespace tovimar::autoupdater {
namespace {

constexpr std::string_view kTag = "AutoUpdater";

/// The setting, else what a mod makes of the installation's details, else the package's own.
std::optional<fs::Path> ConfigFile() {
  std::string setting =
      GetEnvironment()
          .Setting("updater_config")
          .value_or(host::ApplyFilters("AppInstallDetails",
                                       {Record{{"updaterConfigPath",
                                                AutoUpdater::kConfigFile}}})["updaterConfigPath"]
                        .TextOr(AutoUpdater::kConfigFile));
  if (setting.empty()) return std::nullopt;
  if (fs::Path(setting).is_absolute()) return setting;
  if (auto resource = fs::FindResource(setting)) return resource;
  return fs::Resolve(setting);
}

std::string DescribeFailure(const std::optional<UpdateFailure>& failure) {
  if (!failure) return host::L("没有可安装的版本");
  const char* why = failure->reason == UpdateFailedReason::MD5          ? "文件校验失败"
                    : failure->reason == UpdateFailedReason::Uncompress ? "文件解压失败"
                                                                        : "文件无法写入";
  return fmt::format("{}：{}", host::L(why), failure->destination.filename().string());
}

}  // namespace

void Updates::CheckAtStart() {
  if (!ConfigFile()) return;
  fromStart_ = true;
  host::ApplyFilters("ShowClientUpdaterNotice");
  Check();
}

void Updates::ShowWhenAsked() {
  constexpr Duration kLookAgain = 250ms;
  if (!host::ApplyFilters("UpdaterPage.Waits", {false}).IsTruthy()) return UpdaterPage::Show();
  waiting_ = Timer::After(kLookAgain, [this] { ShowWhenAsked(); });
}

void Updates::Check(bool install) {
  if (status_.running) return;
  const std::optional<fs::Path> config = ConfigFile();
  run_ = std::make_unique<AutoUpdater>();
  proceed_ = {};
  status_ = {.running = true};
  AutoUpdater& run = *run_;
  run.Start(
      GetEnvironment().dataFolder, config,
      {.onEvent = [this](State state,
                         const std::optional<UpdateFailure>& failure) { OnEvent(state, failure); },
       .onProgress =
           [this](double percent) {
             status_.percent = percent;
             Changed();
           },
       .onUpdateFound =
           [this, install](std::function<void()> proceed) {
             if (install) return proceed();
             proceed_ = std::move(proceed);
             status_.running = false;
             if (std::exchange(fromStart_, false)) ShowWhenAsked();
             Changed();
           },
       .onChecked =
           [this, &run](bool succeeded) {
             status_.curVersion = run.GetCurVersion();
             status_.latestVersion = run.GetLatestVersion();
             status_.needUpdate = succeeded && run.IsNeedUpdate();
             status_.totalSize = 0;
             if (fromStart_) {
               host::ApplyFilters("HideClientUpdaterNotice");
               fromStart_ = status_.needUpdate;
             }
             if (!status_.needUpdate) status_.running = false;
             Changed();
           },
       .onMove =
           [this](const fs::Path& /*destination*/, std::size_t position, std::size_t count) {
             status_.installed = position;
             status_.fileCount = count;
             Changed();
           }});
  Changed();
}

void Updates::Install() {
  if (!proceed_) return;
  status_.running = true;
  status_.failure.clear();
  std::exchange(proceed_, {})();
  Changed();
}

void Updates::OnEvent(State state, const std::optional<UpdateFailure>& failure) {
  status_.state = state;
  status_.totalSize = run_ ? run_->GetTotalSize() : 0;
  switch (state) {
    case State::VERSION_ERROR:
    case State::MANIFEST_ERROR:
    case State::ASSETS_ERROR:
      status_.running = false;
      status_.needUpdate = false;
      break;
    case State::PREUPDATE:
      status_.installed = 0;
      status_.fileCount = run_ ? run_->GetDownloadUnits().size() : 0;
      break;
    case State::FAIL_TO_UPDATED:
      status_.running = false;
      status_.needUpdate = false;
      status_.failure = DescribeFailure(failure);
      log::Warn(kTag, "the update to {} failed: {}", status_.latestVersion, status_.failure);
      break;
    case State::UPDATED:
      status_.running = false;
      status_.needUpdate = false;
      status_.percent = 1;
      status_.curVersion = status_.latestVersion;
      log::Info(kTag, "updated to {}", status_.latestVersion);
      break;
    default:
      break;
  }
  Changed();
}

void Updates::Changed() { changed.Emit(); }

}  // namespace tovimar::autoupdater
