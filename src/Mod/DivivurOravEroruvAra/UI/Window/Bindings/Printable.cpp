/*
 * Wraps a script table in a view that the pretty printer can read as a plain object. Views are
 * made lazily, one level for each ToPlainObject call. The views of one Printable call share a map
 * from table identity to view, so a table met again gives the view that is still alive.
 */
#include "Mod/DivivurOravEroruvAra/UI/Window/Bindings/Printable.h"

#include <algorithm>
#include <unordered_map>

#include "Mod/DivivurOravEroruvAra/Core/Common/PrettyPrinter.h"
#include "engine/script/Container.h"

namespace tovimar::ruz::ui {
namespace {

/// The printer recurses; a table further down is written as a single line.
constexpr int kMaxDepth = 100;

class TableView final : public Object, public PlainObjectView {
 public:
  /// The views of one printing, by table. The printer keeps them alive.
  using Views = std::unordered_map<const void*, std::weak_ptr<TableView>>;

  static Value Of(const Value& value, const std::shared_ptr<Views>& views, int depth) {
    if (!script::Container::Of(value) || depth > kMaxDepth) return value;
    // Weak, because each view holds this map; owning pointers would form a cycle that is never
    // freed.
    std::weak_ptr<TableView>& known = (*views)[value.Identity()];
    auto view = known.lock();
    if (!view) known = view = std::make_shared<TableView>(value, views, depth);
    return view;
  }

  TableView(Value table, std::shared_ptr<Views> views, int depth)
      : table_(std::move(table)), views_(std::move(views)), depth_(depth) {}

  Value ToPlainObject() const override {
    std::vector<script::Entry> entries = script::Container::Of(table_)->Entries();
    // Numbers come first, in ascending order, then the rest by text: the keys "b", 10 and 2 are
    // written as 2, 10, b.
    std::ranges::sort(entries, {}, [](const script::Entry& entry) {
      const Value& key = entry.first;
      return std::tuple(!key.IsNumber(), key.AsNumber(), key.ToString());
    });
    Record fields;
    for (const auto& [key, item] : entries)
      fields.Set(key.ToString(), Of(item, views_, depth_ + 1));
    return fields;
  }

 private:
  Value table_;
  std::shared_ptr<Views> views_;
  int depth_;
};

}  // namespace

Value Printable(const Value& value) {
  return TableView::Of(value, std::make_shared<TableView::Views>(), 0);
}

}  // namespace tovimar::ruz::ui
