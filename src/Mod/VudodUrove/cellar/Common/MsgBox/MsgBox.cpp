#include "Mod/VudodUrove/cellar/Common/MsgBox/MsgBox.h"

#include "Mod/VudodUrove/helper/Utils.h"
#include "engine/core/Text.h"

namespace tovimar::vudod {
namespace {

constexpr std::string_view kTheme = "Mod/VudodUrove/cellar/Common/MsgBox/Theme";

constexpr std::string_view kWindowNotice = R"(<html><body><kx:vask>
<script>{{script}}</script>
{{mcss}}
<wv:window mode="lite" style="" width="{{width}}" height="{{height}}" onclose="close"
    title="{{title}}" icon="Texture/Caldra/Creator/wevora/Window/title/biaoti_tishi_32bits.png">
  <div style="width:100%;height:40px"></div>
  <div style="width:100%">{{content}}</div>
</wv:window>
</kx:vask></body></html>)";

constexpr std::string_view kPlainNotice = R"(<html><body><kx:vask>
<script>{{script}}</script>
<style src="Mod/VudodUrove/cellar/Common/MsgBox/Theme/MsgBoxMcss.mcss"></style>
{{mcss}}
<div class="msgbox_container1" style="width:{{width}}px;height:{{height}}px">
  <div style="width:100%;height:40px">
    <button class="msgbox_close" style="float:right;margin-right:20px;margin-top:20px"
        onclick="close"></button>
  </div>
  <div style="width:100%">{{content}}</div>
</div>
</kx:vask></body></html>)";

std::string NoticeMarkup(const NoticeRequest& request) {
  const std::pair<std::string_view, std::string> fillings[] = {
      {"{{title}}", L("提示")},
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
  return boxes_.Show({std::move(msg), options.timeout, options.overtimeMsg}, [&](MessageId id) {
    auto page = Utils::ShowWindow({.url = fmt::format("{}/MsgBox.html?msgId={}&width={}&height={}",
                                                      kTheme, id, options.width, options.height),
                                   .name = kPageName,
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
  if (request.zOrder) box.zOrder = *request.zOrder;

  Record styles;
  for (const char* part : {"Window", "Container", "Yes", "No"}) {
    styles.Set(part, request.styles[part].Fields());
  }
  auto page = host::ShowMessageBox(std::move(box));
  page->SetValues({{"styles", std::move(styles)}, {"icon", request.icon}});
  return page;
}

std::shared_ptr<host::Page> MsgBox::ShowNotice(const NoticeRequest& request) {
  auto params = host::PageParams::Centered(
      "", fmt::format("Mod.VudodUrove.MsgBox.Notice_{}", boxes_.NextId()), request.width,
      request.height);
  params.markup = NoticeMarkup(request);
  return Utils::ShowPage(std::move(params));
}

}  // namespace tovimar::vudod
