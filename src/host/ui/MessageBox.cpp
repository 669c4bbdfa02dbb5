/*
 * Turns a MessageBox record into an open page and reports the button chosen. ShowMessageBox picks
 * the template, fills in the texts and button rows, and connects two handlers that share one
 * result: "choose" writes it and closes the window, and closing posts the caller's callback with
 * it. Confirm is built on the same path.
 */
#include "host/ui/MessageBox.h"

#include "engine/core/Fields.h"
#include "host/core/Translation.h"
#include "host/ui/PageManager.h"

namespace tovimar::host {
namespace {

// `name` identifies the button to the template and to SetDefaultButton; `label` is the source text
// that ButtonRows passes through L.
struct Button {
  DialogResult result;
  const char* name;
  const char* label;
};

constexpr Button kOk{DialogResult::OK, "OK", "确定"};
constexpr Button kCancel{DialogResult::Cancel, "Cancel", "取消"};
constexpr Button kAbort{DialogResult::Abort, "Abort", "中止"};
constexpr Button kRetry{DialogResult::Retry, "Retry", "重试"};
constexpr Button kIgnore{DialogResult::Ignore, "Ignore", "忽略"};
constexpr Button kYes{DialogResult::Yes, "Yes", "是"};
constexpr Button kNo{DialogResult::No, "No", "否"};

// The order matters: the first button becomes the primary and the default one, so YesNo defaults
// to Yes. The list is never empty, since OK falls out of the switch to the final return.
std::vector<Button> ButtonsOf(MessageBoxButtons set) {
  switch (set) {
    case MessageBoxButtons::OKCancel:
      return {kOk, kCancel};
    case MessageBoxButtons::YesNo:
      return {kYes, kNo};
    case MessageBoxButtons::YesNoCancel:
      return {kYes, kNo, kCancel};
    case MessageBoxButtons::RetryCancel:
      return {kRetry, kCancel};
    case MessageBoxButtons::AbortRetryIgnore:
      return {kAbort, kRetry, kIgnore};
    case MessageBoxButtons::OK:
      break;
  }
  return {kOk};
}

// A caption from `labels` is used as given, without L. `primary` is computed before its row is
// added, so YesNoCancel yields true, false, false.
List ButtonRows(const MessageBox& box) {
  List rows;
  for (const Button& button : ButtonsOf(box.buttons)) {
    const auto custom = box.labels.find(button.result);
    rows.emplace_back(
        Record{{"name", button.name},
               {"label", custom == box.labels.end() ? L(button.label) : custom->second},
               {"result", ToValue(button.result)},
               {"primary", rows.empty()}});
  }
  return rows;
}

struct DefaultTemplate {
  std::string url = "host/MessageBox.html";
  std::optional<gui::Size> designSize;
  std::optional<gui::Color> shade;
};

}  // namespace

void SetDefaultMessageBoxTemplate(std::string url, std::optional<gui::Size> designSize,
                                  std::optional<gui::Color> shade) {
  // Replaces all three values together: a call with only a url also drops the earlier design size
  // and shade.
  Use<DefaultTemplate>() = {.url = std::move(url), .designSize = designSize, .shade = shade};
}

std::shared_ptr<Page> ShowMessageBox(MessageBox box) {
  const DefaultTemplate& byDefault = Use<DefaultTemplate>();
  // Design size and shade belong to the default template, so a box with its own url gets neither.
  auto page = ShowPage({.url = box.url.empty() ? byDefault.url : box.url,
                        .name = MessageBox::kPageName,
                        .zOrder = box.zOrder,
                        .isTopLevel = box.isTopLevel,
                        .shade = box.url.empty() ? byDefault.shade : std::nullopt,
                        .enableEscKey = true,
                        .ifOpen = IfOpen::OpenBeside,
                        .designSize = box.url.empty() ? byDefault.designSize : std::nullopt});
  page->SetValues({{"title", box.title.empty() ? L("提示") : box.title},
                   {"text", box.text},
                   {"buttons", ButtonRows(box)}});
  page->SetDefaultButton(ButtonsOf(box.buttons).front().name);

  // Starts as Cancel, which is what the callback receives when the window closes without a choice.
  // It is shared because the handlers outlive this function.
  const auto result = std::make_shared<DialogResult>(DialogResult::Cancel);
  // An answer that does not convert to a DialogResult counts as Cancel.
  page->On("choose", [result, &page = *page](Args arguments) {
    *result = FromValue<DialogResult>(arguments[0]).value_or(DialogResult::Cancel);
    page.CloseWindow();
  });
  if (box.callback) {
    // Posted, so that the callback is not run by whatever closes all windows.
    page->WhileOpen().Keep(page->closed.Connect(
        [result, callback = std::move(box.callback)] { Post([=] { callback(*result); }); }));
  }
  return page;
}

// No, Esc and any other way of closing the box all end without calling `onYes`.
void Confirm(std::string question, std::function<void()> onYes) {
  ShowMessageBox({.text = std::move(question),
                  .buttons = MessageBoxButtons::YesNo,
                  .callback = [onYes = std::move(onYes)](DialogResult result) {
                    if (result == DialogResult::Yes) onYes();
                  }});
}

}  // namespace tovimar::host
