#include "Mod/DivivurOravEroruvAra/App/ui/UIWindow.h"

#include "Mod/DivivurOravEroruvAra/UI/Window/G.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/LayoutBatch.h"
#include "engine/core/Log.h"
#include "engine/gui/Screen.h"
#include "engine/script/Binding.h"

namespace tovimar::ruz::early {
namespace {

/// A component's text for page markup, whose root is `kx:vask`.
std::string AsTemplate(std::string_view markup) {
  xml::Node page = xml::Parse(markup).ValueOr({});
  if (const xml::Node* root = page.Child("kx:vask")) page = xml::Node(*root);
  page.name = "template";
  page.attr.Set("style", "width: 100%; height: 100%;" + page.attr["style"].TextOr());
  return xml::Write(page);
}

}  // namespace

void UIWindow::ShowPage(ui::WindowParams params, std::string_view markup, Value globalScope,
                        Value owner) {
  owner_ = std::move(owner);
  const auto page = std::make_shared<PageContext>(
      PageContext{.globalScope = std::move(globalScope),
                  .refresh = lifetime_.Bind([this] { Refresh(200ms); })});
  root_ = std::make_shared<Component>(
      ComponentClass::Extend(Record{{"template", AsTemplate(markup)}}), page);
  Show(std::move(params));
  Rebuild();
}

void UIWindow::Refresh(Duration delay) {
  if (root_ && !refresh_.IsActive()) refresh_ = Timer::After(delay, [this] { Rebuild(); });
}

void UIWindow::CloseWindow() {
  refresh_.Stop();
  DestroyLater(std::move(root_));
  DestroyLater(std::exchange(owner_, {}).AsObject());
  Window::CloseWindow();
}

gui::Size UIWindow::InitWindowPosition(gui::Container& native) {
  const gui::Size screen = Use<gui::Screen>().GetSize();
  ui::WindowParams corner = GetParams();
  corner.width = corner.height = 0;
  gui::Rect place = GetParams().PlaceOn(screen);
  place.x = corner.PlaceOn(screen).x;
  place.y = corner.PlaceOn(screen).y;
  native.Place(place);
  return place.GetSize();
}

std::shared_ptr<ui::G> UIWindow::NewG(const Value& g) {
  // The framework would put in a storage of its own, one for each address.
  const Value shared = script::Index(g, "SessionStorage");
  auto globals = Window::NewG(g);
  globals->Set("SessionStorage", shared);
  return globals;
}

void UIWindow::Rebuild() {
  refresh_.Stop();
  const auto self = shared_from_this();
  const auto root = root_;
  auto& loaded = root->GetPage()->loaded;
  try {
    Pieces pieces;
    root->LoadComponent({}, {}, nullptr, pieces);
    ui::LayoutBatch::Run([&] {
      if (root_ != root) return;  // A script has closed the window, or shown another page.
      ShowPieces(pieces, *this, *this);
      UpdateLayout(true);
    });
    for (const auto& component : std::exchange(loaded, {})) component->OnLoaded();
  } catch (const script::ScriptError& error) {
    loaded.clear();
    log::Error("Component", "{}\n{}", error.what(), error.Traceback());
  }
}

}  // namespace tovimar::ruz::early
