#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/gui/Anchor.h"
#include "engine/gui/Color.h"
#include "engine/runtime/Timer.h"

namespace tovimar::host {

/// What opening a window does while another of its name is open.
enum class IfOpen { Toggle, Replace, OpenBeside };

struct PageParams {
  /// The template's resource path; a "?name=value&..." query is percent-decoded into fields.
  std::string url;
  /// The template itself, in place of a file.
  std::string markup;
  /// Empty for a window that nobody looks up.
  std::string name;
  /// The rectangle is read as gui::Anchor says. By default the window fills the screen.
  gui::Anchor align = gui::Anchor::Fill;
  gui::Rect rect;
  int zOrder = 0;
  /// How far the page manager has raised zOrder above what was asked (PageManager::OpenAbove);
  /// the pages that this page's handlers open are raised as far.
  int lift = 0;
  bool allowDrag = false;
  /// Clicks on the window's own background reach what lies below it.
  bool clickThrough = false;
  /// Modal: nothing below it takes input.
  bool isTopLevel = false;
  /// A dialog over what lies below it: that is dimmed with this colour over the whole screen, and
  /// a press beside the window lands on it and goes no further. A template that shades its own
  /// canvas is left to do the dimming.
  std::optional<gui::Color> shade;
  bool enableEscKey = false;
  IfOpen ifOpen = IfOpen::Replace;
  /// The page is laid out for a screen of this size, and scaled to the real one.
  std::optional<gui::Size> designSize;
  /// In place of designSize's fit: the horizontal (`width`) and vertical (`height`) factors by
  /// which the page is drawn on a screen of the given size. Its rectangle is scaled by them and
  /// rounded, and it lays out in the rest of that rectangle's size. With a designSize as well, the
  /// rectangle is read against that canvas, scaled by the same factors and centred on the screen.
  std::function<gui::Size(gui::Size screen)> scaling;

  /// A draggable window of that size in the middle of the screen.
  static PageParams Centered(std::string url, std::string name, double width, double height);
};

/// The model of an open window: named values, the state of named controls, and named handlers.
/// A controller fills it and knows nothing of how it is drawn; the renderer binds the values and
/// handlers to the template, and writes what the person types back. Drawing starts after the
/// present work, so a controller fills the page right after opening it.
class Page : public Object, public std::enable_shared_from_this<Page> {
 public:
  explicit Page(PageParams params);

  const PageParams& Params() const { return params_; }
  const std::string& Name() const { return params_.name; }
  /// The address without its query.
  const std::string& TemplatePath() const { return templatePath_; }
  std::optional<std::string> GetRequestParam(std::string_view name) const;

  // Values: a field's text, a check box's flag, a list's rows, whatever the template shows.
  // The address's query fields are the first ones.
  const Record& Values() const { return values_; }
  Value GetValue(std::string_view name) const { return values_[name]; }
  std::string GetText(std::string_view name) const { return values_[name].TextOr(); }
  bool IsChecked(std::string_view name) const { return values_[name].IsTruthy(); }
  /// A nil value clears the value: the page holds none of that name, and the template shows none.
  void SetValue(std::string_view name, Value value);
  /// Sets each value as SetValue does, so one given as nil (an empty optional too) is cleared.
  void SetValues(std::initializer_list<Record::Field> values);
  /// Sets the values that the record holds and leaves the rest: a record holds no nil member.
  void SetValues(const Record& values);

  // Controls, by the `name` that the template gives them. Absent means as the template has it.
  void SetVisible(std::string_view control, bool visible);
  std::optional<bool> GetVisible(std::string_view control) const;
  void SetEnabled(std::string_view control, bool enabled);
  std::optional<bool> GetEnabled(std::string_view control) const;
  /// Gives a control a picture (an image string) as its background: the template shows the value
  /// "<control>_background".
  void SetUIBackground(std::string_view control, std::string image) {
    SetValue(std::string(control) + "_background", std::move(image));
  }
  void Focus(std::string_view control);
  /// Puts the caret of a text control after its last character, where the next typing goes, as
  /// after typing the text that a controller has just put in.
  void MoveCaretToEnd(std::string_view control) {
    caretAtEnd_ = control;
    caretToEnd.Emit(control);
  }
  /// The control that last was asked for that, for a window that shows the page only now.
  const std::string& CaretAtEnd() const { return caretAtEnd_; }
  /// The control that last was asked to take the keyboard; empty for none.
  const std::string& RequestedFocus() const { return focus_; }
  /// The button that Return presses.
  void SetDefaultButton(std::string_view control) { defaultButton_ = control; }
  const std::string& DefaultButton() const { return defaultButton_; }

  /// Names a handler for the template; it is anything that MakeFunction takes. Handlers are dropped
  /// when the page closes, so one may hold the page. Every page has "close".
  template <typename F>
  void On(std::string_view name, F handler) {
    SetHandler(name, MakeFunction(std::move(handler)));
  }
  const Record& Handlers() const { return handlers_; }
  /// Does what the template does on a click; an unknown name is logged as an error.
  Value Invoke(std::string_view name, Args arguments = {});

  /// Gives the step that copies the controller's state into the page, and runs it once now.
  void OnRefresh(std::function<void()> fill);
  /// Runs that step after a delay. Requests that come meanwhile share the earliest.
  void Refresh(Duration delay = 10ms);

  /// Puts another page into the template's slot of that name, closing the one that was there.
  std::shared_ptr<Page> ShowSubPage(std::string_view slot, std::string url);
  std::shared_ptr<Page> GetSubPage(std::string_view slot) const;
  /// The slots that hold an open page.
  std::vector<std::string> GetSubPageSlots() const;

  bool IsOpen() const { return open_; }
  void CloseWindow();
  /// For callbacks and registrations that end when the page closes.
  Lifetime& WhileOpen() { return whileOpen_; }

  /// Once, however the page closes.
  Signal<> closed;
  /// The person dragged the window there: its top left, in the screen's pixels.
  Signal<gui::Point> moved;
  // For the renderer, and for a controller that follows typing; each gives the name concerned.
  Signal<std::string_view> valueChanged;
  Signal<std::string_view> controlChanged;
  Signal<std::string_view> handlerChanged;
  Signal<std::string_view> focusRequested;
  Signal<std::string_view> caretToEnd;
  Signal<std::string_view> subPageChanged;

 private:
  template <typename T>
  using ByName = std::map<std::string, T, std::less<>>;

  void SetHandler(std::string_view name, Value handler);
  void SetFlag(ByName<bool>& flags, std::string_view control, bool flag);

  PageParams params_;
  std::string templatePath_;
  Record query_;
  Record values_;
  Record handlers_;
  ByName<bool> visible_;
  ByName<bool> enabled_;
  ByName<std::shared_ptr<Page>> subPages_;
  std::string focus_;
  std::string caretAtEnd_;
  std::string defaultButton_;
  std::function<void()> fill_;
  Timer refresh_;
  Instant refreshAt_;
  bool open_ = true;
  Lifetime whileOpen_;
};

}  // namespace tovimar::host
