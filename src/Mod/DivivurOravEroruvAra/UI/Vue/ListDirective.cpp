#include "Mod/DivivurOravEroruvAra/UI/Vue/ListDirective.h"

#include <algorithm>

#include "Mod/DivivurOravEroruvAra/UI/Vue/Component.h"
#include "Mod/DivivurOravEroruvAra/UI/Vue/Table.h"
#include "engine/data/Pattern.h"

namespace tovimar::ruz::ui {
namespace {

/// A mere number must not be able to ask for all memory.
constexpr double kMaxCount = 100'000;

std::size_t CountOf(const Value& list) {
  const std::optional<double> number = list.AsNumber();
  if (!number) return Table::len(list);
  return *number >= 1 ? static_cast<std::size_t>(std::min(*number, kMaxCount)) : 0;
}

}  // namespace

std::optional<ListDirective::Syntax> ListDirective::Parse(std::string_view text) {
  static const Pattern kList("%(?(%a[%w%s,]*)%)?%s+in%s+(%w*)");
  static const Pattern kTwoNames("^(%a%w*)%s*,%s*(%a%w*)%s*$");
  const auto match = kList.Find(text);
  if (!match) return std::nullopt;

  const std::string_view names = match->captures[0];
  const std::string expression(match->captures[1]);
  if (const auto two = kTwoNames.Find(names)) {
    return Syntax{std::string(two->captures[0]), std::string(two->captures[1]), expression};
  }
  const std::string_view value = names.substr(0, names.find_last_not_of(", \t\r\n") + 1);
  return Syntax{std::string(value), "index", expression};
}

ListDirective::ListDirective(Syntax syntax, Component& component, ScopePtr scope)
    : syntax_(std::move(syntax)), component_(component), scope_(std::move(scope)) {}

bool ListDirective::Update(Element& pattern, const Value& list) {
  // The script of a clone may take the whole page away.
  const ElementPtr owner = component_.shared_from_this();
  const std::size_t count = CountOf(list);
  const std::size_t before = items_.size();
  while (items_.size() > count) {
    const Item removed = std::move(items_.back());
    items_.pop_back();
    if (Element* parent = removed.clone->GetParentElement()) {
      parent->RemoveChildElement(parent->GetChildElementPos(*removed.clone));
    }
  }
  for (std::size_t position = 0; const Item& item : items_) {
    Assign(*item.bindings->GetScope(), list, ++position);
  }
  while (items_.size() < count && Grow(pattern, list)) {
  }
  return items_.size() != before;
}

void ListDirective::Assign(Scope& scope, const Value& list, std::size_t position) const {
  scope.Set(syntax_.index, position);
  scope.Set(syntax_.value, list.IsNumber() ? Value(position) : Table::get(list, position));
}

bool ListDirective::Grow(Element& pattern, const Value& list) {
  const ElementPtr clone = pattern.Clone();
  if (!clone) return false;
  clone->StoreAttrValue("v-for", {});

  const ScopePtr scope = Scope::New();
  Assign(*scope, list, items_.size() + 1);
  scope->SetFallback(scope_);
  auto bindings = std::make_unique<Compile>(component_, scope);
  bindings->CompileElement(*clone);

  Element* parent = pattern.GetParentElement();
  if (!parent) return false;
  // Asked each time, because an earlier list among the siblings moves this one.
  const std::size_t position = parent->GetChildElementPos(pattern) + items_.size() + 1;
  items_.push_back({clone, std::move(bindings)});
  parent->InsertChildElement(std::min(position, parent->GetChildElementCount() + 1), clone);
  return true;
}

}  // namespace tovimar::ruz::ui
