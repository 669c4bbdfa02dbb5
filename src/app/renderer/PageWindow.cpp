#include "app/renderer/PageWindow.h"

#include <algorithm>
#include <cmath>

#include "Mod/DivivurOravEroruvAra/UI/Window/Elements/TextEditor.h"
#include "Mod/DivivurOravEroruvAra/UI/Window/HoverWalk.h"
#include "app/renderer/PageControls.h"
#include "app/renderer/PageTemplate.h"
#include "app/renderer/Theme.h"
#include "engine/core/Log.h"
#include "engine/gui/Painter.h"
#include "engine/gui/Screen.h"

namespace tovimar::app {
namespace {

using ruz::ui::ElementPtr;

/// What a dialog that takes the input lays over the screen below it.
constexpr gui::Color kModalShade = gui::Color::Rgb(0x0f172a, 0x66);

bool Floats(const host::PageParams& params) { return params.align == gui::Anchor::Center; }

/// A design size scales the page to the screen; without one, a floating window only shrinks to fit.
double ScaleOn(gui::Size screen, const host::PageParams& params) {
  const gui::Size needed = params.designSize.value_or(params.rect.GetSize());
  if (needed.width <= 0 || needed.height <= 0 || !(params.designSize || Floats(params))) return 1;
  const double fit = std::min(screen.width / needed.width, screen.height / needed.height);
  return params.designSize ? fit : std::min(fit, 1.0);
}

/// The nearest whole number, halves going up, for negative values too.
double RoundHalfUp(double value) { return std::floor(value + 0.5); }

/// Where a scaled page lies when its design canvas, scaled alike, is centred on the screen. Where
/// the screen has another shape than the design, or is larger, every page of that design keeps its
/// place against the others: one at the design's bottom edge meets a centred dialog as it does on
/// the design's own screen, instead of halfway up a taller one.
gui::Rect OnCanvas(gui::Anchor align, const gui::Rect& scaled, gui::Size design, gui::Size scale,
                   gui::Size screen) {
  const gui::Size canvas{RoundHalfUp(design.width * scale.width),
                         RoundHalfUp(design.height * scale.height)};
  const gui::Rect placed = gui::Resolve(align, scaled, canvas);
  return placed.Moved({std::floor((screen.width - canvas.width) / 2),
                       std::floor((screen.height - canvas.height) / 2)});
}

void PaintShadow(gui::Painter& painter, gui::Size size) {
  constexpr int kLayers = 6;
  constexpr double kLayerWidth = 3;
  constexpr double kDrop = 4;
  painter.SetPen(gui::Color::Rgb(0x0f172a, 7));
  for (int layer = 1; layer <= kLayers; ++layer) {
    const double spread = layer * kLayerWidth;
    painter.FillRoundedRect(
        {-spread, kDrop - spread, size.width + 2 * spread, size.height + 2 * spread}, 10 + spread);
  }
}

/// The colour of a shade that fills the window: the background colour, without a picture, of the
/// first element down the line of sole children that cover the whole window.
std::optional<gui::Color> ShadeOf(const ruz::ui::Element& window) {
  const ruz::ui::Element* element = &window;
  while (true) {
    const ruz::ui::ChildWalk children = element->ChildElementIterator();
    if (children.size() != 1) return std::nullopt;
    element = children.begin()->get();
    if (element->GetSize() != window.GetSize()) return std::nullopt;
    const ruz::ui::ComputedStyle& style = element->GetStyle().Current();
    if (style.background && !style.background->empty()) return std::nullopt;
    if (style.backgroundColor) return style.backgroundColor;
  }
}

}  // namespace

std::shared_ptr<PageWindow> PageWindow::Open(const std::shared_ptr<host::Page>& page,
                                             PageWindow* parent) {
  const auto source = PageTemplate::Load(*page);
  if (!source) {
    log::Error("Page", "{} cannot be shown: {}", page->TemplatePath(), source.Message());
    page->CloseWindow();
    return nullptr;
  }
  for (const std::string& name : source->handlers) {
    if (page->Handlers().Contains(name)) continue;
    log::Error("Page", "{} calls the unknown handler \"{}\"", page->TemplatePath(), name);
  }

  auto window = std::make_shared<PageWindow>(page, parent);
  window->Show({.tpl = source->document,
                .url = page->TemplatePath(),
                .G = Record{{"GlobalScope", window->model_->GetScope()}},
                .draggable = page->Params().allowDrag,
                .zorder = page->Params().zOrder});
  window->Attached();
  return window;
}

PageWindow::PageWindow(std::shared_ptr<host::Page> page, PageWindow* parent)
    : page_(std::move(page)), model_(page_) {
  if (parent) parent_ = parent->weak_from_this();
  GetStyleManager().AddStyleSheet(Use<Theme>().GetStyleSheet());
}

void PageWindow::Attached() {
  // The template's own script may have closed the page.
  if (!page_->IsOpen() || !GetNativeWindow()) return CloseWindow();

  shown_.Keep(page_->closed.Connect([this] { CloseWindow(); }));
  shown_.Keep(page_->subPageChanged.Connect([this](std::string_view slot) {
    Post(shown_.Bind([this, slot = std::string(slot)] { OpenSubPage(slot); }));
  }));
  // A slot may show, hide or move with them, while only a part of the page is laid out again.
  for (Signal<std::string_view>* change : {&page_->valueChanged, &page_->controlChanged}) {
    shown_.Keep(change->Connect([this](std::string_view) {
      if (!subWindows_.empty()) Post(shown_.Bind([this] { PlaceSubPages(); }));
    }));
  }
  // Posted, so that a control which the controller has just made visible can be found.
  // A request for no control takes the keyboard away, so that a field left does not go on
  // swallowing the keys meant for the world.
  shown_.Keep(page_->focusRequested.Connect([this](std::string_view control) {
    if (control.empty()) return ReleaseKeyboard();
    Post(shown_.Bind([this] { TakeKeyboard(); }));
  }));
  // After the value that came with it.
  shown_.Keep(page_->caretToEnd.Connect([this](std::string_view control) {
    Post(shown_.Bind([this, control = std::string(control)] { MoveCaretToEnd(control); }));
  }));
  GetNativeWindow()->SetClickThrough(page_->Params().clickThrough);
  // Below a dialog that takes the input, the screen is dimmed, so that what it blocks looks so.
  if (page_->Params().isTopLevel) GetNativeWindow()->SetModal(true);
  TakeKeyboard();
  if (!page_->CaretAtEnd().empty()) MoveCaretToEnd(page_->CaretAtEnd());
  // Also those whose slot is hidden for now.
  for (const std::string& slot : page_->GetSubPageSlots()) OpenSubPage(slot);
}

void PageWindow::CloseWindow() {
  const auto self = shared_from_this();
  shown_.Reset();
  page_->CloseWindow();
  subWindows_.clear();
  model_.reset();
  Vue::CloseWindow();
}

bool PageWindow::LeaveByEscape() {
  if (!page_->Params().enableEscKey || !page_->IsOpen()) return false;
  page_->CloseWindow();
  return true;
}

ruz::ui::ElementClassPtr PageWindow::GetElementByTagName(std::string_view tagName) const {
  if (auto own = Use<Theme>().FindTag(tagName)) return own;
  return Vue::GetElementByTagName(tagName);
}

ElementPtr PageWindow::FindControl(std::string_view name) {
  const ruz::ui::ElementList found = GetElementsByName(name);
  return found.empty() ? nullptr : found.front();
}

// Place and looks.

gui::Size PageWindow::InitWindowPosition(gui::Container& native) {
  if (const auto parent = std::static_pointer_cast<PageWindow>(parent_.lock())) {
    const std::optional<gui::Rect> slot = parent->FindSlot(page_->Name());
    if (!native.Parent() || native.Parent() != parent->GetNativeWindow().get()) {
      parent->GetNativeWindow()->AddChild(native.shared_from_this());
    }
    native.SetVisible(slot.has_value());
    if (slot) native.Place(*slot);
    return native.LocalSize();
  }

  const host::PageParams& params = page_->Params();
  const gui::Size screen = Use<gui::Screen>().GetSize();
  const gui::Rect& rect = params.rect;
  if (params.scaling) {
    const gui::Size scale = params.scaling(screen);
    native.SetScale(scale.width, scale.height);
    const gui::Rect scaled{RoundHalfUp(rect.x * scale.width), RoundHalfUp(rect.y * scale.height),
                           RoundHalfUp(rect.width * scale.width),
                           RoundHalfUp(rect.height * scale.height)};
    if (params.designSize) {
      native.Place(OnCanvas(params.align, scaled, *params.designSize, scale, screen));
    } else {
      native.Place(params.align, scaled);
    }
    const gui::Size logical = native.LocalSize();
    return {RoundHalfUp(logical.width), RoundHalfUp(logical.height)};
  }
  const double scale = ScaleOn(screen, params);
  native.SetScale(scale);
  native.Place(params.align,
               {rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale});
  return native.LocalSize();
}

std::optional<gui::Rect> PageWindow::FindSlot(std::string_view name) {
  const ElementPtr slot = FindControl(name);
  if (!slot) return std::nullopt;
  return gui::Rect::At(slot->GetWindowPos(), slot->GetSize());
}

void PageWindow::PlaceSubPages() {
  for (const auto& [slot, window] : subWindows_) {
    if (const auto native = window ? window->GetNativeWindow() : nullptr) {
      window->SetWindowPosition(gui::Rect::At({}, window->InitWindowPosition(*native)));
    }
  }
}

void PageWindow::OnAfterUpdateLayout() {
  // What lies below the shade in the bands beside the canvas is shaded too, and takes no press.
  if (const auto native = GetNativeWindow()) {
    native->SetTakesPressesBeyond((ShadesBeyondCanvas() && HasShade(*this)) ||
                                  (page_->Params().shade && !parent_.lock()));
  }
  // Positions in the window are settled only after the pass.
  if (!subWindows_.empty()) Post(shown_.Bind([this] { PlaceSubPages(); }));
}

void PageWindow::OpenSubPage(std::string_view slot) {
  const auto page = page_->GetSubPage(slot);
  const auto shown = subWindows_.find(slot);
  if (!page || (shown != subWindows_.end() && shown->second && shown->second->page_ == page))
    return;
  subWindows_[std::string(slot)] = Open(page, this);
}

void PageWindow::OnRender(gui::Painter& painter) {
  // A page on a scaled design canvas is a layer of the screen, which draws its own cards.
  const host::PageParams& params = page_->Params();
  if (const auto shade = DialogShade()) PaintShadeOverScreen(painter, *shade);
  if (Floats(params) && !params.scaling) PaintShadow(painter, GetSize());
  PaintShadeBeyondCanvas(painter);
  Vue::OnRender(painter);
}

bool PageWindow::ShadesBelow() const { return DialogShade().has_value() || TemplateShadesScreen(); }

bool PageWindow::TemplateShadesScreen() const {
  if (!HasShade(*this)) return false;
  // A panel that fills only itself with a colour hides what lies below it; it shades nothing.
  if (ShadesBeyondCanvas()) return true;
  const auto native = GetNativeWindow();
  if (!native || parent_.lock()) return false;
  const gui::Rect covered = native->ScreenRect();
  const gui::Size screen = Use<gui::Screen>().GetSize();
  return covered.x <= 0 && covered.y <= 0 && covered.Right() >= screen.width &&
         covered.Bottom() >= screen.height;
}

bool PageWindow::ShadesBeyondCanvas() const {
  const host::PageParams& params = page_->Params();
  if (!params.designSize || !params.scaling || !GetNativeWindow() || parent_.lock()) return false;
  // Filling the canvas, or as large as it.
  return params.align == gui::Anchor::Fill || params.rect.GetSize() == *params.designSize;
}

bool PageWindow::HasShade(const ruz::ui::Element& window) { return ShadeOf(window).has_value(); }

std::optional<gui::Color> PageWindow::DialogShade() const {
  const host::PageParams& params = page_->Params();
  if (parent_.lock() || !(params.shade || params.isTopLevel)) return std::nullopt;
  // A template whose own shade covers the screen, or its design canvas, dims it already: a second
  // shade would dim it twice as much as any other dialog.
  if (TemplateShadesScreen()) return std::nullopt;
  return params.shade.value_or(kModalShade);
}

void PageWindow::PaintShadeOverScreen(gui::Painter& painter, gui::Color colour) {
  const auto native = GetNativeWindow();
  if (!native) return;
  const gui::Size screen = Use<gui::Screen>().GetSize();
  const gui::Point from = native->FromScreen({0, 0});
  const gui::Point to = native->FromScreen({screen.width, screen.height});
  painter.SetPen(colour);
  painter.FillRect({from.x, from.y, to.x - from.x, to.y - from.y});
}

void PageWindow::PaintShadeBeyondCanvas(gui::Painter& painter) {
  // A dialog that shades its whole design canvas shades the whole screen, also where the screen
  // has another shape than the design and the canvas leaves bands beside it.
  if (!ShadesBeyondCanvas()) return;
  const auto native = GetNativeWindow();
  const std::optional<gui::Color> shade = ShadeOf(*this);
  if (!shade) return;
  const gui::Size screen = Use<gui::Screen>().GetSize();
  const gui::Point from = native->FromScreen({0, 0});
  const gui::Point to = native->FromScreen({screen.width, screen.height});
  const gui::Size own = GetSize();
  painter.SetPen(*shade);
  for (const gui::Rect& band : {
           gui::Rect{from.x, from.y, to.x - from.x, -from.y},
           gui::Rect{from.x, own.height, to.x - from.x, to.y - own.height},
           gui::Rect{from.x, 0, -from.x, own.height},
           gui::Rect{own.width, 0, to.x - own.width, own.height},
       }) {
    if (band.width > 0 && band.height > 0) painter.FillRect(band);
  }
}

// Input.

void PageWindow::handleMouseEvent(ruz::ui::MouseEvent& event) {
  const bool draggable = page_->Params().allowDrag && GetNativeWindow();
  if (event.GetType() == ruz::ui::MouseEvent::Type::Press && draggable) {
    GetNativeWindow()->BringToFront();
    pressedAt_ = GetNativeWindow()->Bounds().Position();
  }
  // The page may close meanwhile.
  const auto page = page_;
  Vue::handleMouseEvent(event);
  if (event.GetType() != ruz::ui::MouseEvent::Type::Release || !draggable) return;
  const auto pressedAt = std::exchange(pressedAt_, std::nullopt);
  if (!pressedAt || !GetNativeWindow()) return;
  const gui::Point now = GetNativeWindow()->Bounds().Position();
  if (now != *pressedAt) page->moved.Emit(now);
}

void PageWindow::OnPointerLeft() {
  ruz::ui::HoverWalk::Run(*this, GetScreenPos() - gui::Point{1, 1});
  Invalidate();
}

void PageWindow::handleKeyEvent(ruz::ui::KeyEvent& event) {
  if (event.GetType() != ruz::ui::KeyEvent::Type::Press) return Vue::handleKeyEvent(event);

  if (event.GetKey() == gui::Key::Escape && page_->Params().enableEscKey) {
    page_->CloseWindow();
  } else if (event.GetKey() == gui::Key::Tab) {
    if (!MoveFocus(event.GetModifiers().shift ? -1 : 1)) return Vue::handleKeyEvent(event);
  } else if (event.GetKey() != gui::Key::Return || !PressDefaultButton()) {
    return Vue::handleKeyEvent(event);
  }
  event.Accept();
}

bool PageWindow::PressDefaultButton() {
  const ElementPtr focused = GetFocusElement();
  if (focused &&
      (focused->GetName() == "TextArea" || focused->GetAttr().Contains("onkeydown.enter")))
    return false;
  auto button = std::dynamic_pointer_cast<PageButton>(focused);
  if (!button && !page_->DefaultButton().empty()) {
    button = std::dynamic_pointer_cast<PageButton>(FindControl(page_->DefaultButton()));
  }
  if (button) button->Press();
  return button != nullptr;
}

bool PageWindow::MoveFocus(int step) {
  ruz::ui::ElementList stops;
  ForEach([&](Element& element) {
    if (element.IsCanFocus() && element.IsVisible()) stops.push_back(element.shared_from_this());
  });
  if (stops.empty()) return false;
  // Reading order, which positioned elements do not have in the tree.
  std::ranges::stable_sort(stops, {}, [](const ElementPtr& element) {
    constexpr double kRowHeight = 24;
    const gui::Point middle = gui::Rect::At(element->GetWindowPos(), element->GetSize()).Center();
    return std::pair(std::floor(middle.y / kRowHeight), middle.x);
  });

  const auto count = std::ssize(stops);
  const auto current = std::ranges::find(stops, GetFocusElement()) - stops.begin();
  const auto next =
      current == count ? (step > 0 ? 0 : count - 1) : (current + step + count) % count;
  stops[static_cast<std::size_t>(next)]->FocusIn();
  Invalidate();
  return true;
}

void PageWindow::MoveCaretToEnd(std::string_view control) {
  const auto editor = std::dynamic_pointer_cast<ruz::ui::TextEditor>(FindControl(control));
  if (!editor) return;
  const auto& buffer = editor->GetBuffer();
  editor->AdjustCursorAt(static_cast<std::int64_t>(buffer.Length() - buffer.Cursor()));
}

bool PageWindow::TakeKeyboard() {
  const host::PageParams& params = page_->Params();
  const std::string& control = page_->RequestedFocus();
  const auto native = GetNativeWindow();
  if (!native || (control.empty() && page_->DefaultButton().empty() && !params.isTopLevel &&
                  !params.enableEscKey)) {
    return false;
  }
  native->Focus();
  if (const ElementPtr element = control.empty() ? nullptr : FindControl(control))
    element->FocusIn();
  Invalidate();
  return true;
}

void PageWindow::ReleaseKeyboard() {
  if (const ElementPtr focused = GetFocusElement()) focused->FocusOut();
  const auto native = GetNativeWindow();
  if (native && native->HasFocus()) native->GetScreen()->SetFocus(nullptr);
  Invalidate();
}

}  // namespace tovimar::app
