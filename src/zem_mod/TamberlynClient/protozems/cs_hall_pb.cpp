/*
 * Registers the hall's message schemas once, after the header's.
 */
#include "zem_mod/TamberlynClient/protozems/cs_hall_pb.h"

#include "cs_hall.pb.h"
#include "engine/runtime/State.h"
#include "script/zemprotobuf/protozems/cs_msgheader_pb.h"

namespace tovimar::tamberlyn {

void cs_hall_pb::Load() {
  struct Loaded {
    bool done = false;
  };
  zemprotobuf::Load();
  // Sets the flag and returns its old value, so later calls stop here.
  if (std::exchange(Use<Loaded>().done, true)) return;
  zemprotobuf::RegisterSchemaFile(CSLoginHallReq::descriptor()->file());
}

}  // namespace tovimar::tamberlyn
