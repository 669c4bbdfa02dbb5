#include "engine/data/Json.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/Limits.h"
#include "engine/data/ValueTree.h"

namespace tovimar::json {
namespace {

using Json = nlohmann::ordered_json;

/// Builds a Value from the parser's events.
class Builder final : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return Add({}); }
  bool boolean(bool flag) override { return Add(flag); }
  bool number_integer(std::int64_t number) override { return Add(number); }
  bool number_unsigned(std::uint64_t number) override {
    return std::in_range<std::int64_t>(number) ? Add(number) : Add(static_cast<double>(number));
  }
  bool number_float(double number, const std::string&) override { return Add(number); }
  bool string(std::string& text) override { return Add(std::move(text)); }
  bool binary(binary_t&) override { return false; }

  bool start_object(std::size_t) override { return Open(Record()); }
  bool start_array(std::size_t) override { return Open(List()); }
  bool key(std::string& name) override {
    tree_.SetKey(std::move(name));
    return true;
  }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }

  // The library's own message quotes the input, which may hold a secret.
  bool parse_error(std::size_t position, const std::string&, const Json::exception&) override {
    error_ = Fail("malformed JSON at byte {}", position);
    return false;
  }

  Value TakeResult() { return tree_.TakeResult(); }
  const Error& GetError() const { return error_; }

 private:
  bool Add(Value value) {
    tree_.Add(std::move(value));
    return true;
  }

  bool Open(Value empty) {
    if (std::cmp_equal(tree_.Depth(), kMaxDocumentDepth)) {
      error_ = Fail("the JSON is nested too deeply");
      return false;
    }
    tree_.Open(std::move(empty));
    return true;
  }

  bool Close() {
    tree_.Close();
    return true;
  }

  data::ValueTree tree_;
  Error error_;
};

Json ToJson(const Value& value, bool sortKeys);

Json ToObject(const Record& record, bool sortKeys) {
  std::vector<const Record::Field*> fields;
  for (const Record::Field& field : record) fields.push_back(&field);
  if (sortKeys) std::ranges::sort(fields, {}, &Record::Field::first);

  // The keys are distinct already, so the map's linear search for each is skipped.
  Json object = Json::object();
  auto& entries = object.get_ref<Json::object_t&>();
  entries.reserve(fields.size());
  for (const auto* field : fields)
    entries.emplace_back(field->first, ToJson(field->second, sortKeys));
  return object;
}

Json ToJson(const Value& value, bool sortKeys) {
  if (const auto flag = value.AsBool()) return *flag;
  if (const auto integer = value.AsInteger()) return *integer;
  if (const auto real = value.AsNumber()) return *real;
  if (const std::string* text = value.AsString()) return *text;
  if (const Record* record = value.AsRecord()) return ToObject(*record, sortKeys);
  if (!value.IsList()) return nullptr;
  Json array = Json::array();
  for (const Value& item : value.Items()) array.push_back(ToJson(item, sortKeys));
  return array;
}

}  // namespace

Result<Value> Decode(std::string_view text) {
  if (text.size() > kMaxDocumentBytes) return Fail("the JSON is too large");
  // The parser would take a NUL byte for the end of the text.
  if (text.find('\0') != std::string_view::npos) return Fail("the JSON holds a NUL byte");
  Builder builder;
  if (!Json::sax_parse(text.begin(), text.end(), &builder)) return builder.GetError();
  return builder.TakeResult();
}

std::string Encode(const Value& value, Format format) {
  return ToJson(value, format.sortKeys)
      .dump(format.indent > 0 ? format.indent : -1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace tovimar::json
