#pragma once

#include <memory>

#include "Mod/DivivurOravEroruvAra/UI/Vue/Vue.h"

/// Where other mods open pages. `g` is the record that the page's scripts see as their globals.
///
///   const ScopePtr model = Scope::New(Record{{"title", "Worlds"}, {"rows", rows}});
///   Page::Show(Record{{"GlobalScope", model}}, {.url = "%ui%/Worlds.html", .width = 600});
namespace tovimar::ruz::ui::Page {

/// Shows the page at the parameters' `url` in the window that is kept for that address, closing it
/// first; with `isNew`, in a window of its own. Null without an address.
std::shared_ptr<Vue> Show(const Value& g, WindowParams params, bool isNew = false);

// Each of these has one window and a size of its own, unless the caller gives one. A page that is
// open is rebuilt where it is.
std::shared_ptr<Vue> ShowUserInfoPage(const Value& g = {}, WindowParams params = {});
std::shared_ptr<Vue> ShowDebugInfoPage(const Value& g = {}, WindowParams params = {});
std::shared_ptr<Vue> ShowBlocklyPage(const Value& g = {}, WindowParams params = {});
std::shared_ptr<Vue> ShowUIEditorPage(const Value& g = {}, WindowParams params = {});
/// The window kept for one of the pages above, by its address; null before it was first shown.
std::shared_ptr<Vue> FindFixedPage(std::string_view url);
/// Keeps the caller's `url` and `draggable`.
std::shared_ptr<Vue> ShowVueTestPage(const Value& g = {}, WindowParams params = {});
std::shared_ptr<Vue> ShowMessageBoxPage(const Value& g = {});

/// The functions above under their names, for scripts: `Page.Show(G, params, isNew)`.
Record ForScript();

}  // namespace tovimar::ruz::ui::Page
