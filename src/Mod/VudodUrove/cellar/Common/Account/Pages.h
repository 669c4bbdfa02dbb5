#pragma once

#include <string>
#include <string_view>

#include "Mod/VudodUrove/cellar/Common/MsgBox/MsgBox.h"
#include "Mod/VudodUrove/service/Reply.h"
#include "host/core/Translation.h"
#include "host/ui/PageManager.h"

/// What the account pages have in common: how they open, and how they report.
namespace tovimar::vudod::account {

struct Dialog {
  /// Below "Mod/VudodUrove/cellar/".
  std::string_view file;
  std::string_view name;
  double width = 0;
  double height = 0;
  int zOrder = 0;
  bool allowDrag = true;
};

// Both take the place of an open window of that name. The page lives until the event in which it
// closes is over, so its own handlers, and what is bound to its WhileOpen, may refer to it.
host::Page& Open(const Dialog& dialog);
host::Page& OpenFullScreen(std::string_view file, std::string_view name, int zOrder);

/// A handler that closes the page and then goes on.
Callback<> CloseThen(host::Page& page, Callback<> next);

/// How long a notice stays that carries an answer of the platform.
inline constexpr std::chrono::milliseconds kAnswerTime = 5s;

void ShowSuccess(std::string text, std::chrono::milliseconds duration = 3s);
/// Gives false, for a check to return.
bool ShowFailure(std::string text, std::chrono::milliseconds duration = 3s);
/// `lead`, the answer's message and its code in brackets; without an answer, that none came.
void ShowRefusal(const std::string& lead, const Reply& reply);

/// A wait box that says "链接超时" when it runs out.
MessageId ShowTimedWait(std::string text, std::chrono::milliseconds timeout, int width,
                        int zOrder = MessageOptions().zOrder);

/// For a request that is not answered when it fails. Unless the result is called in time, the
/// page's value `error` blames the network.
[[nodiscard]] Callback<> ExpectAnswer(host::Page& page);

}  // namespace tovimar::vudod::account
