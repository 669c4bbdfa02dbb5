/*
 * Builds the mod's message boxes, modal dialogs and free-standing notices. Show and Wait go
 * through one stack, which gives each box its number and handles its timeout; ShowNotice takes
 * only a number from it. Dialog passes its request on to the host's message box and then hands the
 * page its styles and icon. Boxes and dialogs are pages of the theme folder, while a notice is
 * assembled here from a template.
 */
#include "Mod/VudodUrove/cellar/Common/MsgBox/MsgBox.h"

#include "Mod/VudodUrove/helper/Utils.h"
#include "engine/core/Text.h"

namespace tovimar::vudod {
namespace {

constexpr std::string_view kTheme = "Mod/VudodUrove/cellar/Common/MsgBox/Theme";

/// The window of a box that does not fill the screen.
constexpr gui::Size kBoxSize{360, 120};

constexpr std::string_view kWindowNotice = R"(
<template>
  <frame title="提示"><div class="body">{{content}}</div></frame>
</template>
<script>{{script}}</script>
{{mcss}})";

// Only this template has places for the width and height; the window one gets its size from the
// page's parameters alone.
constexpr std::string_view kPlainNotice = R"(
<template>
  <div class="msgbox_container1" style="width: {{width}}px; height: {{height}}px">
    <div class="body" style="top: 60px">{{content}}</div>
    <button name="close" class="quiet icon msgbox_close" onclick="close">×</button>
  </div>
</template>
<script>{{script}}</script>
<style>
.msgbox_container1 { background-color: #ffffff; border: 1px solid #dde3ec; border-radius: 10px; }
.msgbox_close { position: absolute; right: 20px; top: 20px; }
</style>
{{mcss}})";

// Fills the placeholders one after another, each pass working on the result of the last. So
// `{{mcss}}` written inside the content or the script is filled as well, while `{{width}}` there
// stays as it is, because its pass is already over.
std::string NoticeMarkup(const NoticeRequest& request) {
  const std::pair<std::string_view, std::string> fillings[] = {
      {"{{width}}", std::to_string(request.width)},
      {"{{height}}", std::to_string(request.height)},
      {"{{content}}", request.content},
      {"{{script}}", request.script},
      {"{{mcss}}", request.mcss},
  };
  const bool plain = request.templateType == NoticeRequest::Template::Plain;
  std::string markup(plain ? kPlainNotice : kWindowNotice);
  for (const auto& [placeholder, filling] : fillings) {
    markup = text::ReplaceAll(markup, placeholder, filling);
  }
  return markup;
}

}  // namespace

MessageId MsgBox::Show(std::string msg, const MessageOptions& options) {
  // A box that fills the screen passes no size. Others get at least 360 by 120: 0 by 0 becomes 360
  // by 120, and 500 by 100 becomes 500 by 120. The address below carries the sizes as given, so
  // the template still sees the 0 that leaves the choice to it.
  const gui::Size size = options.align == gui::Anchor::Fill
                             ? gui::Size()
                             : gui::Size{std::max<double>(options.width, kBoxSize.width),
                                         std::max<double>(options.height, kBoxSize.height)};
  // The lambda borrows `options` and `size` by reference, so it may run only during this call.
  return boxes_.Show({std::move(msg), options.timeout, options.overtimeMsg}, [&](MessageId id) {
    // All boxes share one window name, so a new one must open beside the others and not replace
    // them. The number in the store key, as in MsgBox7, is what tells them apart.
    auto page = Utils::ShowWindow({.url = fmt::format("{}/MsgBox.html?msgId={}&width={}&height={}",
                                                      kTheme, id, options.width, options.height),
                                   .name = kPageName,
                                   .width = size.width,
                                   .height = size.height,
                                   .align = options.align,
                                   .allowDrag = false,
                                   .zOrder = options.zOrder,
                                   .isTopLevel = options.isTopLevel,
                                   .ifOpen = host::IfOpen::OpenBeside});
    Utils::KeepInStore(page, fmt::format("{}{}", kPageName, id));
    return page;
  });
}

MessageId MsgBox::Wait(std::chrono::milliseconds timeout) {
  return Show(L("请稍候..."), {.timeout = timeout});
}

std::shared_ptr<host::Page> MsgBox::Dialog(DialogRequest request) {
  host::MessageBox box{.text = std::move(request.content),
                       .buttons = request.buttons,
                       .callback = std::move(request.callback),
                       .title = std::move(request.title),
                       .labels = std::move(request.labels),
                       .url = fmt::format("{}/Dialog.html?dialogName={}", kTheme,
                                          Utils::EncodeURIComponent(request.dialogName)),
                       .isTopLevel = request.isTopLevel};
  // Set only when the caller gave one, so that the host's own default stands otherwise.
  if (request.zOrder) box.zOrder = *request.zOrder;

  Record styles;
  // Copied part by part: keys other than these four do not reach the page. `styles` and `icon` are
  // still intact here, since only other fields of the request were moved from.
  for (const char* part : {"Window", "Container", "Yes", "No"}) {
    styles.Set(part, request.styles[part].Fields());
  }
  auto page = host::ShowMessageBox(std::move(box));
  page->SetValues({{"styles", std::move(styles)}, {"icon", request.icon}});
  return page;
}

// The number gives each notice a window name of its own. The address stays empty because the page
// comes from the markup.
std::shared_ptr<host::Page> MsgBox::ShowNotice(const NoticeRequest& request) {
  auto params = host::PageParams::Centered(
      "", fmt::format("Mod.VudodUrove.MsgBox.Notice_{}", boxes_.NextId()), request.width,
      request.height);
  params.markup = NoticeMarkup(request);
  return Utils::ShowPage(std::move(params));
}

}  // namespace tovimar::vudod
