/*
 * Estimates the size of each field and keeps the sum in bytes_, which Set checks before it stores
 * anything.
 */
#include "Mod/DivivurOravEroruvAra/Core/Server/BoundedRecord.h"

namespace tovimar::ruz {
namespace {

// A nil field counts for nothing, so setting a field to nil gives its space back.
std::size_t WeighField(std::string_view key, const Value& value) {
  return value.IsNil() ? 0 : sizeof(std::string) + key.size() + BoundedRecord::Weigh(value);
}

}  // namespace

std::size_t BoundedRecord::Weigh(const Value& value) {
  if (const std::string* text = value.AsString()) return sizeof(Value) + text->size();
  std::size_t bytes = sizeof(Value);
  for (const Value& item : value.Items()) bytes += Weigh(item);
  for (const auto& [key, field] : value.Fields()) bytes += WeighField(key, field);
  return bytes;
}

void BoundedRecord::Set(std::string_view key, const Value& value) {
  // At 65000 of 65536 bytes, replacing a field of 600 by one of 1000 gives 65400 and passes; a new
  // field of 600 would not.
  const std::size_t bytes = bytes_ - WeighField(key, fields_[key]) + WeighField(key, value);
  if (bytes > kMaxBytes) return;
  bytes_ = bytes;
  fields_.Set(key, value);
}

void BoundedRecord::Merge(const Record& fields) {
  for (const auto& [key, value] : fields) Set(key, value);
}

}  // namespace tovimar::ruz
