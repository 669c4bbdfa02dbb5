#include "Mod/DivivurOravEroruvAra/UI/Window/Window.h"

#include <utility>

#include "Mod/DivivurOravEroruvAra/UI/Window/Channels.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/ControlList.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/Select.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/G.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/HoverWalk.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/LayoutBatch.h"
#include "engine/core/Log.h"
#include "engine/fs/Files.h"
#include "engine/gui/Screen.h"
#include "engine/runtime/Environment.h"

namespace tovimar::ruz::ui {
namespace {

std::string SourceName(const WindowParams& params) {
  const std::string url = params.GetUrl();
  return url.empty() ? "template" : url;
}

/// `origin` names the markup in the log.
XmlNodePtr ParseHtml(std::string_view markup, std::string_view origin) {
  auto parsed = xml::Parse(markup);
  if (!parsed) {
    log::Error("ui", "{}: {}", origin, parsed.Message());
    return nullptr;
  }
  const XmlNodePtr document = ShareNode(*std::move(parsed));
  const xml::Node* html = xml::SelectFirst(*document, "//html");
  if (!html) {
    log::Error("ui", "{}: there is no html element", origin);
    return nullptr;
  }
  return ShareNode(document, *html);
}

/// A script may have chosen the path, so it must lead among the assets or into the data folder.
Result<std::string> ReadTemplate(const std::string& url) {
  const bool inDataFolder = url.starts_with('/') && fs::IsInside(GetEnvironment().dataFolder, url);
  return inDataFolder ? fs::ReadFile(url) : fs::ReadResource(url);
}

}  // namespace

/// The window's container on the screen, which passes its notifications on.
class Window::Native final : public gui::Container {
 public:
  explicit Native(std::shared_ptr<Window> window)
      : Container("Window"), window_(std::move(window)) {
    SetFocusable(true);
  }

  const std::shared_ptr<Window>& GetWindow() const { return window_; }

  bool AcceptsText() const override {
    const ElementPtr focused = window_->GetFocusElement();
    return focused && focused->TakesTyping();
  }

 private:
  void OnPaint(gui::Painter& painter) override { window_->Render(painter); }
  void OnGeometryChanged() override { window_->screenPosition_ = ScreenRect(); }

  void OnMouse(gui::MouseEvent& native) override {
    using Type = gui::MouseEvent::Type;
    native.Accept();
    if (native.type == Type::Leave) LogFailure([&] { window_->OnPointerLeft(); });
    if (native.type == Type::Enter || native.type == Type::Leave) return;
    // A bare move repaints only if it changes something; other input nearly always does.
    if (native.type != Type::Move || native.button != gui::MouseButton::None) Invalidate();

    const auto event = std::make_shared<MouseEvent>(native, ScreenRect().Position());
    window_->event_ = event;
    LogFailure([&] { window_->handleMouseEvent(*event); });
  }

  void OnKey(gui::KeyEvent& native) override {
    const auto event = std::make_shared<KeyEvent>(native);
    window_->event_ = event;
    if (window_->GetFocusElement()) Invalidate();
    const bool failed = LogFailure([&] { window_->handleKeyEvent(*event); });
    native.accepted = failed || event->IsAccepted();
  }

  /// A handler's own message does not say which page it belongs to.
  bool LogFailure(const std::function<void()>& routing) const {
    try {
      routing();
      return false;
    } catch (const std::exception& error) {
      log::Error("ui", "{}: a handler failed: {}", SourceName(window_->params_), error.what());
      return true;
    }
  }

  /// A click-through window still takes what lands on its content; only its own background, and
  /// that of its template, lets a click through.
  bool HitTest(gui::Point local) const override {
    if (Container::HitTest(local)) return true;
    const gui::Point screen = ScreenRect().Position();
    const ElementPtr hovered = HoverWalk::Run(*window_, {screen.x + local.x, screen.y + local.y});
    return hovered && hovered.get() != window_.get() &&
           hovered->GetParentElement() != window_.get();
  }

  /// A drop-down list that opened over the edge of a small window is drawn beyond it, and what is
  /// drawn there takes the click meant for it; the window's other content stays within its edges.
  bool HitTestBeyond(gui::Point local) const override {
    const gui::Point screen = ScreenRect().Position();
    const ElementPtr hovered = HoverWalk::Run(*window_, {screen.x + local.x, screen.y + local.y});
    for (const Element* part = hovered.get(); part; part = part->GetParentElement()) {
      if (dynamic_cast<const Select*>(part)) return true;
    }
    return false;
  }

  void Describe(std::vector<gui::Control>& controls) const override {
    AppendControlsOf(*window_, *this, controls);
  }

  bool LeaveByEscape() override {
    bool left = false;
    // A page's OnClose that fails has closed it all the same.
    return LogFailure([&] { left = window_->LeaveByEscape(); }) || left;
  }

  const std::shared_ptr<Window> window_;
};

std::shared_ptr<Window> Window::OfNative(const gui::Container& native) {
  const auto* own = dynamic_cast<const Native*>(&native);
  return own ? own->GetWindow() : nullptr;
}

Window::Window() : Element("Window") {}
Window::~Window() = default;

Window& Window::Show(WindowParams params) {
  params_ = std::move(params);
  is3DUI_ |= params_.is3DUI;
  const bool opens = !GetNativeWindow();
  if (opens) CreateNativeWindow();

  try {
    LayoutBatch::Run([this] {
      BuildTree();
      Attach();
      UpdateLayout(true);
    });
  } catch (const std::exception&) {
    // It would stay as an invisible sheet that takes all input, and the caller has no handle to it.
    if (opens) CloseWindow();
    throw;
  }
  return *this;
}

void Window::CloseWindow() {
  const auto native = std::exchange(native_, {}).lock();
  if (!native) return;

  DestroyLater(shared_from_this());
  screenSizeChanged_.Cancel();
  native->Remove();
  SetVisible(false);
  if (const auto g = g_) g->Get("OnClose").Call();
}

bool Window::LeaveByEscape() {
  if (!params_.enableEscKey || !GetNativeWindow()) return false;
  CloseWindow();
  return true;
}

Result<Value> Window::ExecCode(std::string_view code) {
  const auto g = g_;
  if (!g) return Fail("the window has not been shown");

  const auto chunk = g->Compile(code, SourceName(params_));
  if (!chunk) {
    Use<Channels>().window.Format("Window ExecCode Error: {}", chunk.Message());
    return chunk.GetError();
  }
  return chunk->Call();
}

void Window::SetWindowPosition(const gui::Rect& position) {
  if (std::exchange(windowPosition_, position).GetSize() != position.GetSize()) UpdateLayout();
}

XmlNodePtr Window::LoadXmlNodeByUrl(const TemplateSource& url) {
  if (const auto* node = std::get_if<XmlNodePtr>(&url)) return *node;
  const auto* path = std::get_if<std::string>(&url);
  if (!path) return nullptr;

  const auto markup = ReadTemplate(*path);
  if (!markup) {
    Use<Channels>().window.Format("ERROR: read file failed: {} ", *path);
    return nullptr;
  }
  return ParseHtml(*markup, *path);
}

XmlNodePtr Window::LoadXmlNodeByTemplate(const TemplateSource& tpl) {
  if (const auto* node = std::get_if<XmlNodePtr>(&tpl)) return *node;
  const auto* markup = std::get_if<std::string>(&tpl);
  return markup ? ParseHtml(*markup, SourceName(params_)) : nullptr;
}

XmlNodePtr Window::LoadXmlNode() {
  if (!std::holds_alternative<std::monostate>(params_.tpl))
    return LoadXmlNodeByTemplate(params_.tpl);
  if (!std::holds_alternative<std::monostate>(params_.url)) return LoadXmlNodeByUrl(params_.url);
  return nullptr;
}

std::shared_ptr<G> Window::NewG(const Value& g) {
  return std::make_shared<G>(*this, g, params_.GetDomain());
}

gui::Size Window::InitWindowPosition(gui::Container& native) {
  const gui::Size screen = Use<gui::Screen>().GetSize();
  const gui::Rect place = params_.PlaceOn(screen);
  native.Place(place);
  if (!params_.scaling) return place.GetSize();
  const gui::Size scale = params_.scaling(screen);
  native.SetScale(scale.width, scale.height);
  return native.LocalSize();
}

void Window::CreateNativeWindow() {
  auto& screen = Use<gui::Screen>();
  const auto native =
      screen.Root().Add<Native>(std::static_pointer_cast<Window>(shared_from_this()));
  native_ = native;
  if (params_.zorder) native->SetZOrder(*params_.zorder);
  windowPosition_ = gui::Rect::At({}, InitWindowPosition(*native));
  screenSizeChanged_ = screen.sizeChanged.Connect([this] { OnScreenSizeChanged(); });
}

void Window::OnScreenSizeChanged() {
  const auto native = GetNativeWindow();
  if (!native) return;
  Use<Channels>().window.Format("================OnScreenSizeChanged===============");
  windowPosition_ = gui::Rect::At({}, InitWindowPosition(*native));
  UpdateLayout();
}

void Window::BuildTree() {
  // A handler of the earlier showing may be the caller.
  DestroyLater(std::exchange(g_, NewG(params_.G)));

  InitElement(ShareNode({.name = "Window", .attr = {{"draggable", params_.draggable}}}), this,
              nullptr);
  SetVisible(true);
  if (const XmlNodePtr node = LoadXmlNode()) {
    if (ElementPtr root = CreateFromXmlNode(node, this, this)) AppendChildElement(std::move(root));
  }
  LoadElement();
}

}  // namespace tovimar::ruz::ui
