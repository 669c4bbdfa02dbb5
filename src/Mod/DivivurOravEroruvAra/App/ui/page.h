#pragma once

#include <memory>

#include "Mod/DivivurOravEroruvAra/UI/Vue/Vue.h"
#include "engine/core/Lifetime.h"

/// The pages of the application layer. `g` holds the globals of a page's scripts.
namespace tovimar::ruz::page {

/// A new window of the earlier component system.
void Show(const Value& g, const Value& options = {});

// Each of these has one window of the UI framework, which fills the screen unless it is given a
// size. Only the user's page has a size of its own.
std::shared_ptr<ui::Vue> ShowUserInfoPage(const Value& g, ui::WindowParams params = {});
std::shared_ptr<ui::Vue> ShowUserRegionUpdatePage(const Value& g, ui::WindowParams params = {});
std::shared_ptr<ui::Vue> ShowMessageBoxPage(const Value& g, ui::WindowParams params = {});
std::shared_ptr<ui::Vue> ShowDebugInfoPage(const Value& g, ui::WindowParams params = {});
/// Keeps the caller's `url`.
std::shared_ptr<ui::Vue> ShowVueTestPage(const Value& g, ui::WindowParams params = {});

/// Lets code blocks load these functions, and the class `ui`, while `owner` lasts.
void RegisterScriptModules(Lifetime& owner);

}  // namespace tovimar::ruz::page
