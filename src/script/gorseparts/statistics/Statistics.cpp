#include "script/gorseparts/statistics/Statistics.h"

#include "engine/core/Log.h"
#include "script/gorseparts/statistics/StatisticsAPI_Log.h"
#include "script/gorseparts/statistics/StatisticsAPI_Orvane.h"
#include "script/gorseparts/statistics/StatisticsAPI_Quentara.h"
#include "script/gorseparts/statistics/StatisticsAPI_Tamberlyn.h"

namespace tovimar::gorseparts::statistics {
namespace {

constexpr std::string_view kTag = "gorseparts.statistics";

std::unique_ptr<StatisticsAPI> MakeApi(std::string_view platform) {
  if (platform == "Quentara") return std::make_unique<StatisticsAPI_Quentara>();
  if (platform == "Log") return std::make_unique<StatisticsAPI_Log>();
  if (platform == "Tamberlyn") return std::make_unique<StatisticsAPI_Tamberlyn>();
  if (platform == "Orvane") return std::make_unique<StatisticsAPI_Orvane>();
  return nullptr;
}

/// The text form of an argument, as the front's calls take any value.
Value AsText(const Value& value) { return value.ToText().value_or(value.ToString()); }

}  // namespace

void Statistics::Init(std::string_view platform, bool bQueued) {
  auto api = MakeApi(platform);
  if (!api) return log::Error(kTag, "trying to initialize invalid statistics api");
  api_ = std::move(api);
  api_->Init();
  InstantForwardMode(!bQueued);
  TempStatus = {};
  inited_ = true;
}

void Statistics::Finish() {
  Flush();
  log::Debug(kTag, "statistics finished");
}

void Statistics::InstantForwardMode(bool bOn) {
  if (bOn) {
    Flush();
    timer_.Stop();
    queue_.clear();
    queued_ = false;
    return log::Debug(kTag, "statistics: instant forward mode on");
  }
  // A second switch to queued mode keeps what waits and the drain that is under way.
  if (!queued_ || !timer_.IsActive()) {
    timer_ = Timer::Every(kFirstDrain, kDrainPeriod, lifetime_.Bind([this] { Drain(); }));
  }
  queued_ = true;
  log::Debug(kTag, "statistics: instant forward mode off");
}

void Statistics::SendKeyValue(const Value& key, const Value& value) {
  auto record = std::make_shared<StatisticsDataKeyValue>();
  record->SetData(AsText(key), AsText(value));
  Send(std::move(record));
}

void Statistics::SendKeyValueWithinDomain(const Value& key, const Value& value,
                                          const Value& domain) {
  auto record = std::make_shared<StatisticsDataKeyValueWithinDomain>();
  record->SetData(AsText(key), AsText(value), AsText(domain));
  Send(std::move(record));
}

void Statistics::Send(std::shared_ptr<const StatisticsData> record) {
  if (!record) return log::Error(kTag, "Statistics: invalid data");
  if (!inited_ || !api_) return;
  if (!queued_) return api_->Send(*record);
  queue_.push_back(std::move(record));
}

void Statistics::Flush() {
  log::Debug(kTag, "statistics flush requested");
  while (!queue_.empty() && api_) Drain();
}

void Statistics::Drain() {
  if (queue_.empty() || !api_) return;
  const auto record = std::move(queue_.front());
  queue_.pop_front();
  api_->Send(*record);
}

}  // namespace tovimar::gorseparts::statistics
