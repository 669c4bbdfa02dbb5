#pragma once

namespace tovimar::tamberlyn {

/// The hall's schema module: `CSLoginHallReq`, `CSLoginHallRsp` and `CSLoginHallRsp.UserInfo`.
namespace cs_hall_pb {
/// Loads the header's module first.
void Load();
}  // namespace cs_hall_pb

}  // namespace tovimar::tamberlyn
