#pragma once

#include <string>

#include "Mod/Lumiko/store/Store.h"
#include "host/core/Notices.h"
#include "host/online/UserRecord.h"
#include "tests/support/lumiko/LumikoTest.h"

namespace tovimar::lumiko_common {

/// The companion's modules against an education service of their own, with a user signed in.
class LumikoCommonTest : public test::LumikoTest {
 protected:
  static constexpr char kMobile[] = "13900000021";
  static constexpr char kPassword[] = "pass-word-21";

  /// Signs a new account in, as the education client's store would.
  void SignIn(const Record& info = {{"id", 1}}) {
    Use<lumiko::Store>().SetUserinfo(SignUp(kMobile, kPassword), info);
  }

  /// The last notice shown, with its colour.
  static host::Notice LastNotice() {
    const auto shown = Use<host::Notices>().Shown();
    return shown.empty() ? host::Notice{} : shown.back();
  }

  local::RecordedRequest LastRequest() { return lumiko_->Requests().back(); }
};

}  // namespace tovimar::lumiko_common
