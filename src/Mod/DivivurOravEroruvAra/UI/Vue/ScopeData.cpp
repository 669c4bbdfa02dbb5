/*
 * Stores the values of a scope in two parts: a list without nils at its end, and a record for
 * named keys and for positions beyond a gap. Writes choose the part by key, and Append moves stray
 * positions back into the list once the gap before them closes. Readers can therefore rely on the
 * list for everything up to its length.
 */
#include "Mod/DivivurOravEroruvAra/UI/Vue/ScopeData.h"

#include "engine/script/Script.h"

namespace tovimar::ruz::ui {
namespace {

/// The place in a list that a key may name; beyond every list when it names none.
std::size_t IndexOf(const Value& key) {
  const std::string* text = key.AsString();
  const std::int64_t position =
      text ? script::AsPosition(*text).value_or(0) : key.AsInteger().value_or(0);
  // Position 0, which also stands for no position, wraps around to the largest index, as negative
  // ones wrap to huge ones. One comparison with the length thus rejects them all.
  return static_cast<std::size_t>(position) - 1;
}

}  // namespace

const Value& ScopeData::Get(const Value& key) const {
  if (const std::size_t index = IndexOf(key); index < Length()) return items_.At(index);
  const std::string* text = key.AsString();
  return text ? fields_[*text] : fields_[key.TextOr()];
}

void ScopeData::Set(const Value& key, Value value) {
  const std::size_t index = IndexOf(key);
  // A nil here must not lengthen the list; it falls through and clears the key among the fields.
  if (index == Length() && !value.IsNil()) return Append(std::move(value));
  if (index < Length()) {
    List& items = items_.MutableList();
    items[index] = std::move(value);
    while (!items.empty() && items.back().IsNil()) items.pop_back();
    return;
  }
  const auto name = key.ToText();
  if (!name) throw script::ScriptError("a key of reactive data must be a text or a number");
  fields_.Set(*name, std::move(value));
}

void ScopeData::Append(Value value) {
  while (!value.IsNil()) {
    // With item a and a field "3" holding c, setting position 2 to b pushes b, then finds "3" and
    // pushes c, and stops as there is no "4".
    items_.Push(std::exchange(value, {}));
    if (fields_.IsRecord()) value = fields_.MutableRecord().Erase(std::to_string(Length() + 1));
  }
}

void ScopeData::Insert(std::int64_t position, Value value) {
  const std::size_t index = IndexOf(position);
  if (index > Length())
    throw script::ScriptError("bad argument to 'insert' (position out of range)");
  ++revision_;
  if (index == Length()) return Append(std::move(value));
  List& items = items_.MutableList();
  // The last item is taken out and appended again, so that Append looks for a field that now
  // follows the longer list.
  Value last = std::move(items.back());
  items.pop_back();
  items.insert(items.begin() + position - 1, std::move(value));
  Append(std::move(last));
}

Value ScopeData::Remove(std::int64_t position) {
  const std::size_t index = IndexOf(position);
  if (index >= Length()) return {};
  ++revision_;
  List& items = items_.MutableList();
  Value removed = std::move(items[index]);
  items.erase(items.begin() + position - 1);
  while (!items.empty() && items.back().IsNil()) items.pop_back();
  return removed;
}

std::vector<script::Entry> ScopeData::Entries() const {
  std::vector<script::Entry> entries;
  for (std::size_t position = 1; const Value& item : Items()) {
    // A nil inside the list is left out but still counted, so later items keep their true
    // positions.
    if (!item.IsNil()) entries.emplace_back(position, item);
    ++position;
  }
  for (const auto& [name, field] : fields_.Fields()) {
    const auto position = script::AsPosition(name);
    entries.emplace_back(position ? Value(*position) : Value(name), field);
  }
  return entries;
}

Value ScopeData::ToPlainObject() const {
  Record record;
  // Items and fields end up under text keys in one record: a list of a and b gives "1" and "2".
  for (auto& [key, value] : Entries()) record.Set(key.TextOr(), std::move(value));
  return record;
}

void ScopeData::Trace(const Visitor& visit) {
  visit(items_);
  visit(fields_);
}

}  // namespace tovimar::ruz::ui
