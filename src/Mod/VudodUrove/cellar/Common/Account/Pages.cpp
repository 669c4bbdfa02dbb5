/*
 * Opens the account pages from their common folder and reports results as green or red notices.
 * ShowRefusal builds its text from a reply and ends in ShowFailure. Handlers that may run late are
 * bound to the page's WhileOpen, since they refer to the page.
 */
#include "Mod/VudodUrove/cellar/Common/Account/Pages.h"

#include "Mod/VudodUrove/helper/Windows.h"
#include "host/core/GameLogic.h"

namespace tovimar::vudod::account {
namespace {

constexpr auto kPatience = 8s;
constexpr int kWaitBoxHeight = 120;

std::string UrlOf(std::string_view file) { return fmt::format("Mod/VudodUrove/cellar/{}", file); }

std::string NoAnswerText() { return L("网络异常或超时，请检查网络"); }

}  // namespace

host::Page& Open(const Dialog& dialog) {
  return *Utils::ShowWindow({.url = UrlOf(dialog.file),
                             .name = std::string(dialog.name),
                             .width = dialog.width,
                             .height = dialog.height,
                             .allowDrag = dialog.allowDrag,
                             .zOrder = dialog.zOrder,
                             .ifOpen = host::IfOpen::Replace});
}

host::Page& OpenFullScreen(std::string_view file, std::string_view name, int zOrder) {
  return *Utils::ShowPage({.url = UrlOf(file), .name = std::string(name), .zOrder = zOrder});
}

// The page closes before `next` runs, so a page opened by `next` comes up after this one is gone.
Callback<> CloseThen(host::Page& page, Callback<> next) {
  return page.WhileOpen().Bind([&page, next = std::move(next)] {
    // Closing drops the handlers, and with them perhaps this closure.
    const Callback<> step = next;
    page.CloseWindow();
    step();
  });
}

void ShowSuccess(std::string text, std::chrono::milliseconds duration) {
  host::GameLogic::AddBBS(std::move(text), duration, host::kNoticeGreen);
}

bool ShowFailure(std::string text, std::chrono::milliseconds duration) {
  host::GameLogic::AddBBS(std::move(text), duration, host::kNoticeRed);
  return false;
}

void ShowRefusal(const std::string& lead, const Reply& reply) {
  // A status of 0 counts as no answer. Otherwise a message "no" with code 7 gives the lead
  // followed by "no(7)", and a missing code shows as 0.
  const std::string message = reply.status == 0 ? NoAnswerText() : reply.data["message"].TextOr();
  ShowFailure(fmt::format("{}{}({})", lead, message, reply.data["code"].ToInteger().value_or(0)),
              kAnswerTime);
}

MessageId ShowTimedWait(std::string text, std::chrono::milliseconds timeout, int width,
                        int zOrder) {
  return Use<MsgBox>().Show(std::move(text), {.timeout = timeout,
                                              .overtimeMsg = L("链接超时"),
                                              .width = width,
                                              .height = kWaitBoxHeight,
                                              .zOrder = zOrder});
}

Callback<> ExpectAnswer(host::Page& page) {
  // Shared by the timer and the returned callback, whichever comes first. An answer within 8
  // seconds clears the flag, and the timer then leaves `error` alone.
  const auto waiting = std::make_shared<bool>(true);
  Timer::After(kPatience, page.WhileOpen().Bind([&page, waiting] {
    if (*waiting) page.SetValue("error", NoAnswerText());
  })).Detach();
  return page.WhileOpen().Bind([&page, waiting] {
    *waiting = false;
    // A late answer gets here too and takes back the complaint that the timer has already shown.
    page.SetValue("error", "");
  });
}

}  // namespace tovimar::vudod::account
