#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"

namespace tovimar::lumiko {

/// How one of the alert's two buttons looks: an image string and its size in design units.
struct AlertButton {
  std::string url;
  double width = 0;
  double height = 0;
};

/// The shared confirm-or-cancel dialog: `Use<AlertWindow>()`. One alert is on screen at a time. A
/// newer one pushes it into a queue, from which the displaced alerts come back, oldest first, one
/// each time the alert in front of them is removed.
class AlertWindow {
 public:
  using Callback = std::function<void()>;

  /// The two layouts; each has a page of its own.
  enum class Layout { Type1 = 1, Type2 = 2 };

  struct Data {
    Layout type = Layout::Type1;
    std::string title;
    std::string content;
    Callback confirm_callback;
    Callback cacenl_callback;
    AlertButton confirm_btn_info;
    AlertButton cancel_btn_info;
  };

  /// The arguments of both openers; only the title and the content are required.
  struct Request {
    std::optional<std::string> title;
    std::optional<std::string> content;
    Callback confirm;
    Callback cancel;
    std::optional<AlertButton> confirmButton;
    std::optional<AlertButton> cancelButton;
  };

  static constexpr char kUrl1[] = "Mod/Lumiko/cellar/GUI/Common/AlertWindow.html";
  static constexpr char kUrl2[] = "Mod/Lumiko/cellar/GUI/Common/AlertWindow2.html";
  static constexpr char kPageName[] = "AlertWindow";

  /// The confirm and cancel buttons that a caller who passes none gets.
  static AlertButton DefaultConfirmButton();
  static AlertButton DefaultCancelButton();

  /// Refused, with a log line, without a title or a content; "" is a content.
  void CreateWindow(Request request) { Create(Layout::Type1, std::move(request)); }
  void CreateWindow2(Request request) { Create(Layout::Type2, std::move(request)); }
  /// Removes the alert on screen and brings back the oldest displaced one.
  void RemoveWindow();

  const std::string& GetCurrentTitle() const { return data_.title; }
  const std::string& GetCurrentContent() const { return data_.content; }
  const Callback& GetConfirmCallback() const { return data_.confirm_callback; }
  const Callback& GetCancelCallback() const { return data_.cacenl_callback; }
  const AlertButton& GetConfirmBtnInfo() const { return data_.confirm_btn_info; }
  const AlertButton& GetCancelBtnInfo() const { return data_.cancel_btn_info; }

  /// The alert on screen, or the last one after it went.
  const Data& GetData() const { return data_; }
  /// Whether an alert stands on the screen waiting for its answer: one whose page was closed by
  /// another road (a world or an account left) waits no more, nor do those queued behind it.
  bool IsShowing() const;
  const std::deque<Data>& Queued() const { return pages_; }

 private:
  void Create(Layout type, Request request);
  void Open(Data data);
  /// A button press: the callback is taken before the window that holds it goes.
  void Press(Callback Data::*which);

  Data data_;
  AdaptWindow currentWindow_;
  bool showing_ = false;
  std::deque<Data> pages_;
};

}  // namespace tovimar::lumiko
