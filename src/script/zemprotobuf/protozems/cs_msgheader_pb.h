#pragma once

#include <cstdint>

namespace tovimar::zemprotobuf {

/// The header's schema module: declares `CSMessageHeader` and `ErrorCode`.
namespace cs_msgheader_pb {
inline constexpr std::int64_t CS_MSG_MIN_SIZE = 10;
inline constexpr std::int64_t CS_MSG_MAX_SIZE = 205537;
/// Registers the schema's messages with the packet layer.
void Load();
}  // namespace cs_msgheader_pb

/// Registers every message that a schema file declares, nested ones under their dotted path.
void RegisterSchemaFile(const void* fileDescriptor);

/// The package entry: the header schema, once per state, before the first packet.
void Load();

}  // namespace tovimar::zemprotobuf
