/*
 * Shows two kinds of message windows. A wait box goes through the stack in boxes_, which gives it
 * a number; its page is then filed in the store under that number until it closes. A modal dialog
 * bypasses the stack and the store: its options are turned into one host message box, whose
 * callback brings the person's choice.
 */
#include "Mod/Lumiko/cellar/Common/MsgBox/MsgBox.h"

#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "host/ui/PageManager.h"

namespace tovimar::lumiko {
namespace {

using host::DialogResult;

constexpr std::pair<std::string_view, DialogResult> kLabelNames[] = {
    {"Abort", DialogResult::Abort},   {"Cancel", DialogResult::Cancel},
    {"Ignore", DialogResult::Ignore}, {"No", DialogResult::No},
    {"None", DialogResult::None},     {"OK", DialogResult::OK},
    {"Retry", DialogResult::Retry},   {"Yes", DialogResult::Yes},
};

}  // namespace

MessageId MsgBox::Show(std::string msg, const MessageOptions& options) {
  const common::MessageBoxStack::Box box{std::move(msg), options.timeout, options.overtimeMsg};
  return boxes_.Show(box, [&](MessageId id) {
    // OpenBeside matters because every box uses the same page name: a second box has to stand next
    // to the first instead of taking its window.
    auto page = host::ShowPage({.url = fmt::format("{}?msgId={}&width={}&height={}", kBoxUrl, id,
                                                   options.width, options.height),
                                .name = kPageName,
                                .align = gui::Anchor::Fill,
                                .zOrder = options.index,
                                .ifOpen = host::IfOpen::OpenBeside,
                                .scaling = DesignScale});
    // Without a page there is nothing to file, so the store gets no entry that no closing would
    // ever remove.
    if (!page) return page;
    const std::string key = fmt::format("{}{}", keys::kPageMsgBox, id);
    Use<Store>().Set(key, page);
    page->WhileOpen().Keep(page->closed.Connect([key] { Use<Store>().Remove(key); }));
    return page;
  });
}

std::shared_ptr<host::Page> MsgBox::Dialog(std::string content, const Value& customLabels,
                                           std::function<void(DialogResult)> onClick,
                                           host::MessageBoxButtons buttons, bool isNotTopLevel,
                                           std::optional<int> zorder) {
  host::MessageBox box{.text = std::move(content),
                       .buttons = buttons,
                       .callback = std::move(onClick),
                       .url = kDialogUrl,
                       .isTopLevel = !isNotTopLevel};
  if (zorder) box.zOrder = *zorder;
  // Captions that the record leaves out stay with the host, as no label is set for them; anything
  // but a record leaves the title alone too.
  if (customLabels.IsRecord()) {
    box.title = customLabels["Title"].TextOr();
    for (const auto& [name, result] : kLabelNames) {
      if (const auto label = customLabels[name].ToText()) box.labels[result] = *label;
    }
  }
  return host::ShowMessageBox(std::move(box));
}

}  // namespace tovimar::lumiko
