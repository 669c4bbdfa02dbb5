/*
 * Keeps a row of cloned elements behind a pattern element in step with a list or a count. Parse
 * splits the directive's text; after that, each Update matches entries to the clones in items_,
 * removes the clones left over, reorders and reassigns the kept ones, and only then makes new
 * ones. Each clone has its own scope, which holds the entry and its position and falls back to the
 * scope of the directive.
 */
#include "Mod/DivivurOravEroruvAra/UI/Vue/ListDirective.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "Mod/DivivurOravEroruvAra/UI/Vue/Component.h"
#include "Mod/DivivurOravEroruvAra/UI/Vue/Table.h"
#include "engine/data/Pattern.h"

namespace tovimar::ruz::ui {
namespace {

/// A mere number must not be able to ask for all memory.
constexpr double kMaxCount = 100'000;

// A count is cut to a whole number and capped: 2.7 gives 2, while 0.5, a negative number and NaN
// give 0, since none of them passes the test for at least 1.
std::size_t CountOf(const Value& list) {
  const std::optional<double> number = list.AsNumber();
  if (!number) return Table::len(list);
  return *number >= 1 ? static_cast<std::size_t>(std::min(*number, kMaxCount)) : 0;
}

}  // namespace

// "(item, i) in rows" gives "item", "i" and "rows"; "item in rows" names the position "index".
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
  // The greedy capture can end in blanks or a comma: "(item, ) in rows" captures "item, ", which
  // is trimmed to "item".
  const std::string_view value = names.substr(0, names.find_last_not_of(", \t\r\n") + 1);
  return Syntax{std::string(value), "index", expression};
}

ListDirective::ListDirective(Syntax syntax, Component& component, ScopePtr scope)
    : syntax_(std::move(syntax)), component_(component), scope_(std::move(scope)) {}

bool ListDirective::Update(Element& pattern, const Value& list) {
  // The script of a clone may take the whole page away.
  const ElementPtr owner = component_.shared_from_this();
  const std::size_t count = CountOf(list);
  std::vector<Value> entries;
  entries.reserve(count);
  for (std::size_t position = 1; position <= count; ++position) {
    // For a count the entries are the numbers themselves: 3 gives 1, 2 and 3.
    entries.push_back(list.IsNumber() ? Value(position) : Table::get(list, position));
  }
  const std::vector<std::optional<std::size_t>> from = MatchClones(entries);

  std::vector<bool> kept(items_.size());
  for (const std::optional<std::size_t>& clone : from) {
    if (clone) kept[*clone] = true;
  }
  bool changed = false;
  for (std::size_t index = 0; index < items_.size(); ++index) {
    if (kept[index]) continue;
    if (Element* parent = items_[index].clone->GetParentElement()) {
      parent->RemoveChildElement(parent->GetChildElementPos(*items_[index].clone));
    }
    changed = true;
  }

  // The old items stay alive in this vector for the rest of the call, which keeps the raw pointers
  // in the order list valid.
  std::vector<Item> before = std::exchange(items_, {});
  std::vector<Element*> order;
  for (std::size_t index = 0; index < entries.size(); ++index) {
    if (!from[index]) continue;
    Item& item = before[*from[index]];
    // A kept clone has moved when its old index differs from its rank among the kept ones. With
    // clones 0 and 1 swapped, the first entry finds 1 where 0 is expected.
    changed = changed || *from[index] != order.size();
    order.push_back(item.clone.get());
    Assign(item, entries[index], index + 1);
  }
  Element* parent = pattern.GetParentElement();
  if (parent && !order.empty()) {
    parent->ArrangeChildElements(parent->GetChildElementPos(pattern) + 1, order);
  }

  // Items are rebuilt in the order of the entries. Each round adds one or stops, so the size of
  // items_ equals the index and tells how many clones stand between the pattern and the new one.
  for (std::size_t index = 0; index < entries.size(); ++index) {
    if (from[index]) {
      items_.push_back(std::move(before[*from[index]]));
      continue;
    }
    std::optional<Item> made = Make(pattern, entries[index], index + 1);
    parent = pattern.GetParentElement();
    if (!made || !parent) break;
    // Asked each time, because an earlier list among the siblings moves this one.
    const std::size_t position = parent->GetChildElementPos(pattern) + items_.size() + 1;
    parent->InsertChildElement(std::min(position, parent->GetChildElementCount() + 1), made->clone);
    items_.push_back(std::move(*made));
    changed = true;
  }
  return changed;
}

// With clones showing A, B and C, the entries C, D and A first claim clones 2 and 0 by identity; D
// then takes clone 1, the only one left. Entries that are not objects have no identity and go
// straight to the second pass.
std::vector<std::optional<std::size_t>> ListDirective::MatchClones(
    const std::vector<Value>& entries) const {
  std::unordered_map<const void*, std::size_t> shown;
  // Runs backwards so that, of several clones showing the same record, the first one ends up in
  // the map.
  for (std::size_t index = items_.size(); index-- > 0;) {
    if (items_[index].entry.IsObject()) shown[items_[index].entry.Identity()] = index;
  }
  std::vector<std::optional<std::size_t>> from(entries.size());
  std::vector<bool> taken(items_.size());
  for (std::size_t index = 0; index < entries.size(); ++index) {
    if (!entries[index].IsObject()) continue;
    const auto found = shown.find(entries[index].Identity());
    // A record listed twice claims its clone once; the second occurrence waits for a leftover.
    if (found == shown.end() || taken[found->second]) continue;
    from[index] = found->second;
    taken[found->second] = true;
  }
  // The others take the clones that are left, in their order.
  std::size_t next = 0;
  for (std::optional<std::size_t>& clone : from) {
    if (clone) continue;
    while (next < items_.size() && taken[next]) ++next;
    // The remaining entries stay without a clone, which tells Update to make them.
    if (next == items_.size()) break;
    clone = next;
    taken[next] = true;
  }
  return from;
}

// Also records the entry, which is what the next MatchClones compares against.
void ListDirective::Assign(Item& item, const Value& entry, std::size_t position) const {
  Scope& scope = *item.bindings->GetScope();
  scope.Set(syntax_.index, position);
  scope.Set(syntax_.value, entry);
  item.entry = entry;
}

std::optional<ListDirective::Item> ListDirective::Make(Element& pattern, const Value& entry,
                                                       std::size_t position) {
  const ElementPtr clone = pattern.Clone();
  if (!clone) return std::nullopt;
  // Blanked before CompileElement gets the clone, so the copied list expression is not there to be
  // found.
  clone->StoreAttrValue("v-for", {});

  const ScopePtr scope = Scope::New();
  scope->SetFallback(scope_);
  Item item{clone, std::make_unique<Compile>(component_, scope), {}};
  // The names must be in the scope before the clone's bindings are compiled against it.
  Assign(item, entry, position);
  item.bindings->CompileElement(*clone);
  return item;
}

}  // namespace tovimar::ruz::ui
