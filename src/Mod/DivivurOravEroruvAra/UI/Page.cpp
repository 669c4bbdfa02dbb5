/*
 * Opens pages in windows that are kept from one call to the next. Show keeps a window for each
 * address a caller passes, while the named functions keep one for each built-in page. Both ways
 * end in ShowIn, which puts the globals and the z-order into the parameters before the window is
 * shown. The globals must therefore be complete by then, which is why the user page and the UI
 * editor add theirs first.
 */
#include "Mod/DivivurOravEroruvAra/UI/Page.h"

#include <map>

#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "Mod/DivivurOravEroruvAra/UI/Editor/FileManager.h"
#include "Mod/DivivurOravEroruvAra/UI/Editor/UI.h"
#include "Mod/DivivurOravEroruvAra/UI/Vue/Page/User/UserPage.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Bindings/ElementBinding.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/G.h"
#include "engine/script/Binding.h"
#include "host/ui/PageManager.h"

namespace tovimar::ruz::ui::Page {
namespace {

using script::Ref;
using VuePtr = std::shared_ptr<Vue>;

struct FixedPage {
  std::string_view url;
  ScreenLength width;
  ScreenLength height;
  /// In development it is closed and opened anew, so that new parameters take effect.
  bool reopens = false;
};

// The windows shared by all calls. The two maps are separate, so Show with the address of a
// built-in page does not take over that page's window.
struct Windows {
  template <typename Key>
  static VuePtr Keep(std::map<Key, VuePtr>& windows, const Key& key) {
    // The first use of a key inserts a null pointer, which is filled at once; later calls get the
    // same Vue.
    VuePtr& window = windows[key];
    if (!window) window = std::make_shared<Vue>();
    return window;
  }

  std::map<std::string, VuePtr> remembered;
  // The keys only view their text, so an address used here must outlive the map. The string
  // literals of the pages below do.
  std::map<std::string_view, VuePtr> fixed;
};

VuePtr ShowIn(VuePtr window, const Value& g, WindowParams params) {
  params.G = g;
  // What a menu over an open page leads to stands above that page, as the host's pages do.
  params.zorder = Use<host::PageManager>().Raise(params.zorder.value_or(0));
  window->Show(std::move(params));
  return window;
}

VuePtr ShowInFixedWindow(const FixedPage& page, const Value& g, WindowParams params) {
  // Width and height fall back separately: a caller that gives the user page only a width of 700
  // gets 700 by 625.
  if (!params.width) params.width = page.width;
  if (!params.height) params.height = page.height;
  VuePtr window = Windows::Keep(Use<Windows>().fixed, page.url);
  // The close has to come before ShowIn, so that the page is opened from nothing with the new
  // parameters.
  if (page.reopens && Use<RUZ>().GetGlobals().IsDevEnv) window->CloseWindow();
  return ShowIn(std::move(window), g, std::move(params));
}

VuePtr ShowFixed(const FixedPage& page, const Value& g, WindowParams params) {
  // Overwrites the caller's address and draggable flag. A page that must respect them goes to
  // ShowInFixedWindow directly, as the test page does.
  params.url = std::string(page.url);
  params.draggable = false;
  return ShowInFixedWindow(page, g, std::move(params));
}

// Works for every function with this signature; the script's second argument is read into window
// parameters on each call.
Value FixedForScript(VuePtr (*show)(const Value&, WindowParams)) {
  return script::Wrap(
      [show](Ref g, Ref params) { return show(g.value, ReadWindowParams(params.value)); });
}

}  // namespace

VuePtr Show(const Value& g, WindowParams params, bool isNew) {
  // Read before the parameters are moved on. Without an address nothing is created or closed.
  const std::string url = params.GetUrl();
  if (url.empty()) return nullptr;
  // A window made with isNew is not entered in the map, so a later call for the same address does
  // not find it.
  VuePtr window = isNew ? std::make_shared<Vue>() : Windows::Keep(Use<Windows>().remembered, url);
  if (window->GetNativeWindow()) window->CloseWindow();
  return ShowIn(std::move(window), g, std::move(params));
}

VuePtr ShowUserInfoPage(const Value& g, WindowParams params) {
  const auto globals = G::ToTable(g);
  UserPage::Install(globals);
  return ShowFixed({"%vue%/Page/User/User.html", 1025, 625}, globals, std::move(params));
}

VuePtr ShowDebugInfoPage(const Value& g, WindowParams params) {
  return ShowFixed({"%vue%/Page/Debug/DebugInfo.html", 600, 500}, g, std::move(params));
}

VuePtr ShowBlocklyPage(const Value& g, WindowParams params) {
  const auto whole = ScreenLength::Percent(100);
  return ShowFixed({"%ui%/Blockly/Pages/Blockly.html", whole, whole, true}, g, std::move(params));
}

VuePtr ShowUIEditorPage(const Value& g, WindowParams params) {
  const auto whole = ScreenLength::Percent(100);
  // Nil gets a fresh record, so that the editor's two tables have a place to go. Globals that are
  // no record are passed on without them.
  Value globals = g.IsNil() ? Value(Record{}) : g;
  if (globals.AsRecord()) {
    globals.Set("UIEditor", editor::ForScript());
    globals.Set("UIFiles", editor::files::ForScript());
  }
  return ShowFixed({"%ui%/Editor/UI.html", whole, whole}, globals, std::move(params));
}

VuePtr FindFixedPage(std::string_view url) {
  const auto& fixed = Use<Windows>().fixed;
  // Uses find because the index operator would add an empty entry for an unknown address. The
  // address must be spelled as in the page's own definition, "%ui%" or "%vue%" included.
  const auto found = fixed.find(url);
  return found == fixed.end() ? nullptr : found->second;
}

VuePtr ShowVueTestPage(const Value& g, WindowParams params) {
  const FixedPage page{"%vue%/Example/Test.html", 600, 500, true};
  // The window is kept under the test page's address even when the caller names another, so
  // different test pages take turns in one window.
  if (params.GetUrl().empty()) params.url = std::string(page.url);
  return ShowInFixedWindow(page, g, std::move(params));
}

VuePtr ShowMessageBoxPage(const Value& g) {
  const auto most = ScreenLength::Percent(80);
  // The 2 is only the starting z-order, which ShowIn passes through Raise.
  return ShowFixed({"%ui%/Common/MessageBox.html", most, most}, g, {.zorder = 2});
}

Record ForScript() {
  return {{"Show", script::Wrap([](Ref g, Ref params, bool isNew) {
             return Show(g.value, ReadWindowParams(params.value), isNew);
           })},
          {"ShowUserInfoPage", FixedForScript(ShowUserInfoPage)},
          {"ShowDebugInfoPage", FixedForScript(ShowDebugInfoPage)},
          {"ShowBlocklyPage", FixedForScript(ShowBlocklyPage)},
          {"ShowUIEditorPage", FixedForScript(ShowUIEditorPage)},
          {"ShowVueTestPage", FixedForScript(ShowVueTestPage)},
          {"ShowMessageBoxPage", script::Wrap([](Ref g) { return ShowMessageBoxPage(g.value); })}};
}

}  // namespace tovimar::ruz::ui::Page
