#include "script/gorseparts/statistics/StatisticsData.h"

#include "engine/core/Log.h"

namespace tovimar::gorseparts::statistics {
namespace {

constexpr std::string_view kTag = "gorseparts.statistics";

/// Logs each argument that is not a text; true when all are.
bool AllTexts(std::string_view type,
              std::initializer_list<std::pair<std::string_view, const tovimar::Value*>> arguments) {
  bool valid = true;
  for (const auto& [name, value] : arguments) {
    if (value->IsString()) continue;
    log::Error(kTag, "{}: invalid {}", type, name);
    valid = false;
  }
  return valid;
}

}  // namespace

bool StatisticsDataKeyValue::SetData(const tovimar::Value& key, const tovimar::Value& value) {
  if (!AllTexts("StatisticsDataKeyValue", {{"key", &key}, {"value", &value}})) return false;
  Key = *key.AsString();
  Value = *value.AsString();
  return true;
}

Record StatisticsDataKeyValueWithinDomain::Fields() const {
  Record fields = StatisticsDataKeyValue::Fields();
  fields.Set("Domain", Domain);
  return fields;
}

bool StatisticsDataKeyValueWithinDomain::SetData(const tovimar::Value& key,
                                                 const tovimar::Value& value,
                                                 const tovimar::Value& domain) {
  if (!AllTexts("StatisticsDataKeyValueWithinDomain",
                {{"key", &key}, {"value", &value}, {"domain", &domain}})) {
    return false;
  }
  Key = *key.AsString();
  Value = *value.AsString();
  Domain = *domain.AsString();
  return true;
}

const StatisticsDataKeyValue* AsKeyValue(const StatisticsData& record) {
  return dynamic_cast<const StatisticsDataKeyValue*>(&record);
}

}  // namespace tovimar::gorseparts::statistics
