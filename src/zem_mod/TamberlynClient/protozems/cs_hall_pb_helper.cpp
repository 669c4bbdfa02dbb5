/*
 * Builds the hall login request and hands it, with its callbacks, to the packet helper.
 */
#include "zem_mod/TamberlynClient/protozems/cs_hall_pb_helper.h"

#include "engine/runtime/State.h"
#include "zem_mod/TamberlynClient/protozems/cs_hall_pb.h"

namespace tovimar::tamberlyn {

void SendCSLoginHallReq(std::string_view openid, std::string_view openkey, std::string_view pf,
                        zemprotobuf::PacketPbHelper::Callback succ_callback,
                        zemprotobuf::PacketPbHelper::Callback err_callback) {
  // The schema has to be registered before the packet layer handles the message by name; repeated
  // calls cost little.
  cs_hall_pb::Load();
  Use<zemprotobuf::PacketPbHelper>().Send(
      "CSLoginHallReq",
      Record{{"openid", openid}, {"openkey", openkey}, {"pf", pf}, {"userip", kPlaceholderUserIp}},
      std::move(succ_callback), std::move(err_callback));
}

}  // namespace tovimar::tamberlyn
