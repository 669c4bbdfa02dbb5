#pragma once

namespace tovimar::lumiko_common::MockLogin {

/// Signs in with the parameters `lumikouser` and `lumikopasswd` when nobody is signed in. True
/// when there was nothing to do; false once the request is on its way, whose answer shows a green
/// or a red toast. Neither secret is logged.
bool login();

}  // namespace tovimar::lumiko_common::MockLogin
