#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/gui/Color.h"
#include "engine/gui/Geometry.h"

namespace tovimar::host {

class Page;

/// It crosses filters as its number.
enum class DialogResult { None, OK, Cancel, Abort, Retry, Ignore, Yes, No };

enum class MessageBoxButtons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

struct MessageBox {
  static constexpr char kPageName[] = "MessageBox";

  /// Shown as plain text.
  std::string text;
  MessageBoxButtons buttons = MessageBoxButtons::OK;
  /// Called once, after the box has closed; with Cancel when it was closed without a button.
  std::function<void(DialogResult)> callback;
  std::string title;
  /// Captions in place of the usual ones.
  std::map<DialogResult, std::string> labels;
  /// The template sees `title`, `text` and `buttons` (rows of `name`, `label`, `result` and
  /// `primary`), and calls `choose(result)`.
  /// The default template when empty.
  std::string url;
  bool isTopLevel = true;
  int zOrder = 1000;
};

std::shared_ptr<Page> ShowMessageBox(MessageBox box);

/// The template of the boxes that name none; "host/MessageBox.html" until a mod gives its own,
/// which may be laid out for a design canvas and scaled to the screen as the mod's pages are, and
/// dim what lies below it with `shade` (PageParams::shade).
void SetDefaultMessageBoxTemplate(std::string url, std::optional<gui::Size> designSize = {},
                                  std::optional<gui::Color> shade = {});

/// A Yes/No box that goes on only after Yes.
void Confirm(std::string question, std::function<void()> onYes);

}  // namespace tovimar::host
