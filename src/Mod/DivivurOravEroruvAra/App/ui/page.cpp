#include "Mod/DivivurOravEroruvAra/App/ui/page.h"

#include <map>

#include "Mod/DivivurOravEroruvAra/App/ui/ui.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "Mod/DivivurOravEroruvAra/UI/Page.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Bindings/ElementBinding.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/G.h"
#include "engine/script/Binding.h"
#include "host/code/CodeGlobals.h"
#include "host/core/Filters.h"

namespace tovimar::ruz::page {
namespace {

using script::Ref;
using ui::WindowParams;
using VuePtr = std::shared_ptr<ui::Vue>;

struct Windows {
  /// By the page's own address.
  std::map<std::string_view, VuePtr> byPage;

  const VuePtr& Of(std::string_view url) {
    VuePtr& window = byPage[url];
    if (!window) window = std::make_shared<ui::Vue>();
    return window;
  }
};

VuePtr ShowIn(VuePtr window, std::string_view url, const Value& g, WindowParams params) {
  params.url = std::string(url);
  params.draggable = false;
  params.G = g;
  window->Show(std::move(params));
  return window;
}

VuePtr ShowPage(std::string_view url, const Value& g, WindowParams params) {
  return ShowIn(Use<Windows>().Of(url), url, g, std::move(params));
}

Value ForScript() {
  const auto wrap = [](VuePtr (*show)(const Value&, WindowParams)) {
    return script::Wrap(
        [show](Ref g, Ref params) { return show(g.value, ui::ReadWindowParams(params.value)); });
  };
  return Record{{"Show", script::Wrap([](Ref g, Ref options) { Show(g.value, options.value); })},
                {"ShowUserInfoPage", wrap(ShowUserInfoPage)},
                {"ShowUserRegionUpdatePage", wrap(ShowUserRegionUpdatePage)},
                {"ShowMessageBoxPage", wrap(ShowMessageBoxPage)},
                {"ShowDebugInfoPage", wrap(ShowDebugInfoPage)},
                {"ShowVueTestPage", wrap(ShowVueTestPage)}};
}

}  // namespace

void Show(const Value& g, const Value& options) {
  const auto table = script::Table::From(options);
  table->Set("G", g);
  table->Set("OnClose", {});
  early::Ui::New()->ShowWindow(table);
}

VuePtr ShowUserInfoPage(const Value& g, WindowParams params) {
  return ui::Page::ShowUserInfoPage(g, std::move(params));
}

VuePtr ShowUserRegionUpdatePage(const Value& g, WindowParams params) {
  const auto globals = ui::G::ToTable(g);
  // The platform's regions, as the world-sharing mod offers them: GetRegions("city", provinceId,
  // function(regions) ... end). Nothing is called back while that mod is not there.
  globals->Set("GetRegions",
               script::Wrap([](const Value& kind, const Value& parentId, const Value& loaded) {
                 host::ApplyFilters("get_school_region", {kind, parentId, loaded});
               }));
  return ShowPage("%vue%/Page/User/AreaSelect.html", globals, std::move(params));
}

VuePtr ShowMessageBoxPage(const Value& g, WindowParams params) {
  return ShowPage("%vue%/Page/User/MessageBox.html", g, std::move(params));
}

VuePtr ShowDebugInfoPage(const Value& g, WindowParams params) {
  return ShowPage("%vue%/Page/Debug/DebugInfo.html", g, std::move(params));
}

VuePtr ShowVueTestPage(const Value& g, WindowParams params) {
  constexpr std::string_view kExample = "%vue%/Example/Test.html";
  const VuePtr window = Use<Windows>().Of(kExample);
  if (Use<RUZ>().GetGlobals().IsDevEnv) window->CloseWindow();
  const std::string url = params.GetUrl();
  return ShowIn(window, url.empty() ? kExample : url, g, std::move(params));
}

void RegisterScriptModules(Lifetime& owner) {
  host::CodeGlobals& globals = Use<host::CodeGlobals>();
  owner.Keep(globals.RegisterModule("Mod/DivivurOravEroruvAra/App/ui/page", ForScript));
  owner.Keep(globals.RegisterModule("Mod/DivivurOravEroruvAra/App/ui/ui",
                                    [] { return Value(early::Ui::NewClass()); }));
}

}  // namespace tovimar::ruz::page
