#pragma once

#include "Mod/VudodUrove/cellar/Common/Account/Pages.h"
#include "engine/core/Callback.h"
#include "engine/runtime/State.h"

namespace tovimar::vudod {

/// Reminds a user of the real-name certification and leads through it: `Use<Certificate>()`.
/// The pages are notice, introduction and type, then either school, message sent and success, or
/// home and success.
class Certificate {
 public:
  static constexpr char kNoticePageName[] = "Mod.VudodUrove.CertificateNotice";

  /// Runs once when the user leaves the pages; true when they are certified by then.
  using Done = Callback<bool>;

  void Init(Done callback = {}) { ShowCertificateNoticePage(std::move(callback)); }
  /// Does nothing, and never answers, while nobody is signed in.
  void ShowCertificateNoticePage(Done callback = {});

  void ShowCertificatePage();
  void ShowCertificateTypePage();
  void ShowSchoolPage();
  /// `callback`, if given, ends the flow in place of the notice's.
  void ShowMyHomePage(Done callback = {});
  void ShowSendSmsPage();
  void ShowSuccessPage();

 private:
  host::Page& Open(const account::Dialog& dialog);
  void Finish();

  Done certificateCallback_;
};

}  // namespace tovimar::vudod
