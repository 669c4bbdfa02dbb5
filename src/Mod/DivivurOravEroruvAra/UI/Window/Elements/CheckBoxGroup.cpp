/*
 * Keeps the checked values in a script list, and reports a change after each value added or
 * removed.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/CheckBoxGroup.h"

#include "Mod/DivivurOravEroruvAra/UI/Vue/Table.h"
#include "engine/script/Container.h"
#include "engine/script/Table.h"

namespace tovimar::ruz::ui {

Value CheckBoxGroup::ToOwnValue(const Value& value) const {
  // A script container is kept as it is, so edits reach the script's own list. Nil or an empty
  // record becomes an empty list, and a single value such as 3 becomes a list of one.
  if (script::Container::Of(value)) return value;
  if (value.IsList()) return script::Table::New(value);
  return script::Table::New(value.IsNil() || value == Record() ? List() : List{value});
}

std::pair<bool, std::size_t> CheckBoxGroup::IsCheckedValue(const Value& value) const {
  const Value list = GetValue();
  const std::size_t length = Table::len(list);
  for (std::size_t position = 1; position <= length; ++position) {
    if (Table::get(list, position) == value) return {true, position};
  }
  return {false, length + 1};
}

void CheckBoxGroup::AddCheckedValue(const Value& value) {
  // A value already listed is neither added twice nor reported.
  if (Checks(value)) return;
  Table::insert(GetValue(), std::nullopt, value);
  ReportChange(GetValue());
}

void CheckBoxGroup::RemoveCheckedValue(const Value& value) {
  const auto [checked, position] = IsCheckedValue(value);
  if (!checked) return;
  Table::remove(GetValue(), static_cast<std::int64_t>(position));
  ReportChange(GetValue());
}

}  // namespace tovimar::ruz::ui
