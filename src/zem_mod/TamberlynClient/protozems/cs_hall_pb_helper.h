#pragma once

#include <string_view>

#include "script/zemprotobuf/packets/PacketPbHelper.h"

// The hall login request, which game code sends through the packet layer.

namespace tovimar::tamberlyn {

/// The address that every hall login request carries in place of the user's own.
inline constexpr char kPlaceholderUserIp[] = "127.0.0.1";

/// Asks the default target to log in to the hall, under the next sequence number when
/// `succ_callback` is given.
void SendCSLoginHallReq(std::string_view openid, std::string_view openkey, std::string_view pf,
                        zemprotobuf::PacketPbHelper::Callback succ_callback = {},
                        zemprotobuf::PacketPbHelper::Callback err_callback = {});

}  // namespace tovimar::tamberlyn
