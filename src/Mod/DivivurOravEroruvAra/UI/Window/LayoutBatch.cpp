#include "Mod/DivivurOravEroruvAra/UI/Window/LayoutBatch.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "Mod/DivivurOravEroruvAra/UI/Window/Window.h"
#include "engine/core/ScopeExit.h"
#include "engine/runtime/State.h"

namespace tovimar::ruz::ui {
namespace {

/// Up to this many passes in one window run one by one, whatever they cost.
constexpr std::size_t kMaxSeparatePasses = 8;

struct WindowPasses {
  ElementPtr window;
  std::vector<std::pair<ElementPtr, bool>> passes;
};

/// A cap that no tree reaches, and that the weight below cannot overflow.
constexpr std::size_t kUncounted = std::numeric_limits<std::size_t>::max() / 16;

/// The elements in the subtree, counted up to `cap`.
std::size_t CountElements(const Element& root, std::size_t cap) {
  std::size_t count = 0;
  std::vector<const Element*> open{&root};
  while (!open.empty() && count < cap) {
    const Element* element = open.back();
    open.pop_back();
    ++count;
    for (const ElementPtr& child : element->GetChildElementList()) open.push_back(child.get());
  }
  return count;
}

/// Laying an element out costs about as much as placing this many children again.
constexpr std::size_t kPlacementsPerLayout = 4;

/// About what a pass of its own costs, in placements: the element's subtree, then the children that
/// are placed again on each level that the change climbs, up to the first ancestor whose size is
/// settled.
std::size_t CostOfPass(const Element& element, std::size_t cap) {
  std::size_t cost = kPlacementsPerLayout * CountElements(element, cap / kPlacementsPerLayout);
  for (const Element* parent = element.GetParentElement(); parent && cost < cap;
       parent = parent->GetParentElement()) {
    cost += parent->GetChildElementCount();
    if (parent->GetLayout().IsFixedSize()) break;
  }
  return cost;
}

/// Many passes that only lay out, such as the texts of a long list's rows, are cheaper one by one
/// than a pass over the whole window when each stays within a box of settled size. A change of
/// style may reach further (a sibling's selector), so those keep the whole pass.
bool RunSeparately(const WindowPasses& work) {
  const auto restyles = &std::pair<ElementPtr, bool>::second;
  if (work.passes.size() <= kMaxSeparatePasses) return true;
  if (std::ranges::any_of(work.passes, restyles)) return false;
  const std::size_t whole = kPlacementsPerLayout * CountElements(*work.window, kUncounted);
  std::size_t cost = 0;
  for (const auto& [element, restyle] : work.passes) {
    cost += CostOfPass(*element, whole);
    if (cost >= whole) return false;
  }
  return true;
}

void RunPasses(WindowPasses& work) {
  const auto isWhole = [](const auto& pass) { return pass.first->IsWindow(); };
  if (std::ranges::any_of(work.passes, isWhole) || !RunSeparately(work)) {
    work.window->UpdateLayout(
        std::ranges::any_of(work.passes, &std::pair<ElementPtr, bool>::second));
    return;
  }
  for (const auto& [element, applyElementStyle] : work.passes) {
    // A handler that an earlier pass ran may have taken it out of its window.
    if (element->IsValid()) element->UpdateLayout(applyElementStyle);
  }
}

}  // namespace

void LayoutBatch::Run(const std::function<void()>& changes) {
  auto& batch = Use<LayoutBatch>();
  if (batch.requests_) return changes();

  std::vector<Request> requests;
  {
    const auto collecting = ScopedAssign(batch.requests_, &requests);
    changes();
  }
  Flush(requests);
}

bool LayoutBatch::Defer(Element& element, bool applyElementStyle) {
  const auto* batch = FindModule<LayoutBatch>();
  if (!batch || !batch->requests_) return false;
  // What is not in a window yet is laid out by whoever puts it there.
  if (element.IsValid()) batch->requests_->push_back({element.weak_from_this(), applyElementStyle});
  return true;
}

void LayoutBatch::Flush(const std::vector<Request>& requests) {
  std::vector<WindowPasses> windows;
  // An element asked for more than once has one pass, which restyles if any of them asked.
  std::unordered_map<const Element*, std::pair<std::size_t, std::size_t>> placed;
  for (const Request& request : requests) {
    ElementPtr element = request.element.lock();
    if (!element || !element->IsValid()) continue;
    if (const auto known = placed.find(element.get()); known != placed.end()) {
      const auto [window, pass] = known->second;
      windows[window].passes[pass].second |= request.applyElementStyle;
      continue;
    }
    const ElementPtr window = element->GetWindow()->shared_from_this();
    auto work = std::ranges::find(windows, window, &WindowPasses::window);
    if (work == windows.end()) work = windows.insert(work, {window});
    placed.emplace(element.get(), std::pair(static_cast<std::size_t>(work - windows.begin()),
                                            work->passes.size()));
    work->passes.emplace_back(std::move(element), request.applyElementStyle);
  }
  for (WindowPasses& work : windows) RunPasses(work);
}

}  // namespace tovimar::ruz::ui
