#include "Mod/DivivurOravEroruvAra/UI/Window/LayoutBatch.h"

#include <algorithm>

#include "Mod/DivivurOravEroruvAra/UI/Window/Window.h"
#include "engine/core/ScopeExit.h"
#include "engine/runtime/State.h"

namespace tovimar::ruz::ui {
namespace {

/// Beyond this many passes in one window, a single pass over all of it is cheaper.
constexpr std::size_t kMaxSeparatePasses = 8;

struct WindowPasses {
  ElementPtr window;
  std::vector<std::pair<ElementPtr, bool>> passes;
};

void RunPasses(const WindowPasses& work) {
  const auto isWhole = [](const auto& pass) { return pass.first->IsWindow(); };
  if (work.passes.size() > kMaxSeparatePasses || std::ranges::any_of(work.passes, isWhole)) {
    work.window->UpdateLayout(
        std::ranges::any_of(work.passes, &std::pair<ElementPtr, bool>::second));
    return;
  }
  for (const auto& [element, applyElementStyle] : work.passes) {
    element->UpdateLayout(applyElementStyle);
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
  for (const Request& request : requests) {
    ElementPtr element = request.element.lock();
    if (!element || !element->IsValid()) continue;
    const ElementPtr window = element->GetWindow()->shared_from_this();
    auto work = std::ranges::find(windows, window, &WindowPasses::window);
    if (work == windows.end()) work = windows.insert(work, {window});
    work->passes.emplace_back(std::move(element), request.applyElementStyle);
  }
  for (const WindowPasses& work : windows) RunPasses(work);
}

}  // namespace tovimar::ruz::ui
