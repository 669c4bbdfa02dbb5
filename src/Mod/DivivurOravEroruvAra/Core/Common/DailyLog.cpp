#include "Mod/DivivurOravEroruvAra/Core/Common/DailyLog.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"

namespace tovimar::ruz {

void DailyLog::Roll() {
  const Environment& environment = runtime_.GetEnvironment();
  // The date is read under the lock, so that a slow thread cannot bring yesterday's file back.
  const std::scoped_lock lock(mutex_);
  const std::string name = fmt::format("{}_{}", environment.Setting("servername", ""),
                                       FormatTime("%Y-%m-%d", ToLocalTime(UnixTime())));
  if (name == name_) return;
  name_ = name;

  const std::filesystem::path folder = environment.dataFolder / "log";
  std::error_code reportedByAddFile;
  std::filesystem::create_directories(folder, reportedByAddFile);
  auto file = log::AddFile(fmt::format("{}/{}.txt", folder.string(), name));
  if (!file) return log::Error("Debug", "cannot open the daily log: {}", file.Message());
  file_ = *std::move(file);
}

}  // namespace tovimar::ruz
