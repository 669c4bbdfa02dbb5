#include "Mod/DivivurOravEroruvAra/App/ui/ui.h"

#include "Mod/DivivurOravEroruvAra/App/ui/Core/Helper.h"
#include "Mod/DivivurOravEroruvAra/App/ui/PlatformGlobals.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/RUZ.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Bindings/ProcessGlobals.h"
#include "engine/script/Binding.h"
#include "host/core/Events.h"

namespace tovimar::ruz::early {
namespace {

using script::Ref;
using TablePtr = std::shared_ptr<script::Table>;

constexpr const char* kGeometry[] = {"alignment", "width", "height", "left", "top"};

/// One for all pages.
struct SessionStorage : Object {
  TablePtr items = script::Table::New();
};

std::string GetFilePath(std::string_view relative) {
  return fmt::format("{}/{}", Helper::kFolder, relative);
}

void SetDefault(script::Table& options, const char* name, const Value& value) {
  if (options.Get(name).IsNil()) options.Set(name, value);
}

double Number(const script::Table& options, const char* name) {
  return options.Get(name).ToNumber().value_or(0);
}

void FillGeometry(script::Table& options) {
  SetDefault(options, "alignment", "_ct");
  SetDefault(options, "width", 600);
  SetDefault(options, "height", 500);
  SetDefault(options, "left", -Number(options, "width") / 2);
  SetDefault(options, "top", -Number(options, "height") / 2);
}

std::string PageMarkup(const script::Table& options) {
  const std::string file = options.Get("url").TextOr(GetFilePath("ui.html"));
  return options.Get("vask").TextOr(fmt::format(
      R"(<kx:vask class="ui-kx-vask" width="100%" height="100%"><App filename="{}"/></kx:vask>)",
      xml::Escape(file)));
}

}  // namespace

struct UiBinding {
  UiBinding() {
    Use<Registry>();
    script::Class<SessionStorage>("SessionStorage")
        .Method("SetItem",
                [](SessionStorage& self, Ref key, Ref to) { self.items->Set(key.value, to.value); })
        .Method("GetItem", [](SessionStorage& self, Ref key) { return self.items->Get(key.value); })
        .Method("Clear", [](SessionStorage& self) { self.items = script::Table::New(); });
    script::Class<Ui>("ui")
        .Method("new", Ui::New)
        .Method("GetFilePath", [](Ui&, const std::string& name) { return GetFilePath(name); })
        .Method("Register",
                [](Ui&, const Value& tag, const Value& tagclass) {
                  return Use<Registry>().Register(tag, tagclass);
                })
        .Method("Component",
                [](Ui&, const Value& options) { return ComponentClass::Extend(options); })
        .Method("GetGlobalTable",
                [](Ui& self, Ref g, bool reset) { return self.GetGlobalTable(g.value, reset); })
        .Method("GetGlobalScope", &Ui::GetGlobalScope)
        .Method("GetWindow", &Ui::GetWindow)
        .Method("RefreshWindow", RefreshAfter)
        .Method("ShowWindow", Show)
        .Method("SetWindowSize", &Ui::SetWindowSize)
        .Method("CloseWindow", &Ui::CloseWindow);
  }

  static void RefreshAfter(Ui& self, std::optional<double> seconds) {
    constexpr double kLongest = 24 * 3600;
    if (!seconds) return self.RefreshWindow();
    const std::chrono::duration<double> delay(*seconds > 0 ? std::min(*seconds, kLongest) : 0);
    self.RefreshWindow(std::chrono::duration_cast<Duration>(delay));
  }

  /// On an object, on the class, or with the options alone.
  static std::shared_ptr<UIWindow> Show(Args arguments) {
    const auto self = arguments[0].AsObject<Ui>();
    return (self && !self->isClass_ ? self : Ui::New())->ShowWindow(arguments[self ? 1 : 0]);
  }

  const std::shared_ptr<SessionStorage> sessionStorage = std::make_shared<SessionStorage>();
};

std::shared_ptr<Ui> Ui::NewClass() {
  auto ui = New();
  ui->isClass_ = true;
  return ui;
}

std::shared_ptr<Ui> Ui::New() {
  Use<UiBinding>();
  auto ui = std::make_shared<Ui>();
  ui->lifetime_.Keep(Use<host::Events>().AddEventListener(
      host::kWorldUnloaded, [self = ui.get()](const Value&) { self->CloseWindow(); }));
  return ui;
}

std::shared_ptr<UIWindow> Ui::ShowWindow(const Value& given) {
  if (Use<RUZ>().IsDevEnv) CloseWindow();
  const TablePtr options = script::Table::From(given);
  FillGeometry(*options);
  SetDefault(*options, "allowDrag", true);
  SetDefault(*options, "name", "UI");
  options_ = options;

  auto window = GetWindow();
  if (!window) window_ = window = std::make_shared<UIWindow>();
  ui::WindowParams params{.G = GetGlobalTable(options->Get("G"), true),
                          .width = Number(*options, "width"),
                          .height = Number(*options, "height"),
                          .x = Number(*options, "left"),
                          .y = Number(*options, "top"),
                          .alignment = options->Get("alignment").TextOr(),
                          .draggable = options->Get("allowDrag").IsTruthy(),
                          .domain = options->Get("name").TextOr()};
  window->ShowPage(std::move(params), PageMarkup(*options), GetGlobalScope(), shared_from_this());
  return window;
}

void Ui::CloseWindow() {
  const auto self = shared_from_this();
  const Value options = std::exchange(options_, {});
  if (options.IsNil()) return;
  if (const auto window = GetWindow()) window->CloseWindow();
  global_ = globalScope_ = Value();
  script::Index(options, "OnClose").Call();
}

void Ui::RefreshWindow(Duration delay) const {
  if (const auto window = GetWindow()) window->Refresh(delay);
}

void Ui::SetWindowSize(const TablePtr& options) {
  FillGeometry(*options);
  if (options_.IsNil()) return;
  for (const char* name : kGeometry) script::Assign(options_, name, options->Get(name));
}

std::shared_ptr<UIWindow> Ui::GetWindow() const {
  auto window = window_.lock();
  return window && window->GetNativeWindow() ? window : nullptr;
}

Value Ui::GetGlobalTable(const Value& g, bool reset) {
  if (!global_.IsNil() && !reset) return global_;
  const TablePtr table = script::Table::New(PlatformGlobals());
  table->SetFallback(ui::NewProcessGlobals());
  for (const auto& [key, value] : script::Table::From(g)->Entries()) table->Set(key, value);
  table->Merge({{"ui", shared_from_this()},
                {"_G", table},
                {"self", table},
                {"SessionStorage", Use<UiBinding>().sessionStorage}});
  global_ = table;
  GetGlobalScope()->SetMetaTable(global_);
  return global_;
}

ScopePtr Ui::GetGlobalScope() {
  if (auto existing = globalScope_.AsObject<Scope>()) return existing;
  ScopePtr scope = Scope::New();
  globalScope_ = scope;
  scope->SetMetaTable(GetGlobalTable());
  scope->GetRawData()->Set(Scope::kWriteHook, script::Wrap(lifetime_, [this] { RefreshWindow(); }));
  return scope;
}

void Ui::Trace(const Visitor& visit) {
  visit(global_);
  visit(globalScope_);
  visit(options_);
}

}  // namespace tovimar::ruz::early
