#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace tovimar::gorseparts::statistics {

/// A statistics record. The base type carries nothing; the key/value types carry texts.
class StatisticsData {
 public:
  virtual ~StatisticsData() = default;
  virtual std::string_view Type() const { return "Base"; }
  /// The fields, for the log.
  virtual Record Fields() const { return {}; }
};

class StatisticsDataKeyValue : public StatisticsData {
 public:
  std::string_view Type() const override { return "KeyValue"; }
  Record Fields() const override { return {{"Key", Key}, {"Value", Value}}; }
  /// Sets both only when both are texts; logs each that is not.
  bool SetData(const tovimar::Value& key, const tovimar::Value& value);

  std::string Key;
  std::string Value;
};

class StatisticsDataKeyValueWithinDomain : public StatisticsDataKeyValue {
 public:
  std::string_view Type() const override { return "KeyValueWithinDomain"; }
  Record Fields() const override;
  bool SetData(const tovimar::Value& key, const tovimar::Value& value,
               const tovimar::Value& domain);

  std::string Domain;
};

/// The key/value part of a record, or null for a record of the base type.
const StatisticsDataKeyValue* AsKeyValue(const StatisticsData& record);

}  // namespace tovimar::gorseparts::statistics
