/*
 * Walks the descriptor of a schema file and registers its messages with PacketPbHelper, so that
 * PacketPb can build them by name.
 */
#include "script/zemprotobuf/protozems/cs_msgheader_pb.h"

#include <deque>
#include <memory>

#include <google/protobuf/descriptor.h>

#include "cs_msgheader.pb.h"
#include "engine/core/Log.h"
#include "engine/runtime/State.h"
#include "script/zemprotobuf/packets/PacketPbHelper.h"

namespace tovimar::zemprotobuf {
namespace {

/// The modules that this state has registered, which the registry points to.
struct Modules {
  // A deque, because growing at the end leaves the addresses of earlier modules valid, and the
  // registry holds those addresses.
  std::deque<SchemaModule> loaded;
};

void RegisterMessage(const google::protobuf::Descriptor& type, const SchemaModule& module) {
  Use<PacketPbHelper>().RegisterPacket(type.full_name(), &module);
  for (int nested = 0; nested < type.nested_type_count(); ++nested)
    RegisterMessage(*type.nested_type(nested), module);
}

}  // namespace

void RegisterSchemaFile(const void* fileDescriptor) {
  // The caller has to pass a protobuf FileDescriptor; the untyped pointer is cast back without a
  // check.
  const auto& file = *static_cast<const google::protobuf::FileDescriptor*>(fileDescriptor);
  const SchemaModule& module = Use<Modules>().loaded.emplace_back(SchemaModule{file.name()});
  for (int message = 0; message < file.message_type_count(); ++message)
    RegisterMessage(*file.message_type(message), module);
}

void cs_msgheader_pb::Load() { RegisterSchemaFile(CSMessageHeader::descriptor()->file()); }

void Load() {
  struct Loaded {
    bool done = false;
  };
  // The flag is set before loading, and a later call in the same state returns here.
  if (std::exchange(Use<Loaded>().done, true)) return;
  cs_msgheader_pb::Load();
  log::Debug("zemprotobuf", "package zem protobuf initialized");
}

}  // namespace tovimar::zemprotobuf
