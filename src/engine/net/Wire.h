#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/core/Value.h"

// How a message is written between processes; docs/protocol.md has the format.

namespace tovimar::net {

struct Compression {
  bool enabled = true;
  /// From 0 to 9, or -1 for the compressor's own choice.
  int level = -1;
  /// Only a body of more bytes than this is compressed.
  std::size_t threshold = 4096;
};

/// What one message from outside may amount to.
struct MessageLimits {
  std::size_t frameBytes = std::size_t{4} << 20;
  std::size_t inflatedBytes = std::size_t{8} << 20;
  std::size_t values = 500'000;
  std::size_t depth = 32;
};

/// A message's body in its wire form, made once however many peers get it. Copies are cheap.
class EncodedBody {
 public:
  /// Functions and objects do not travel: they are written as nil.
  EncodedBody(const Value& body, const Compression& compression);
  std::string_view Bytes() const { return *bytes_; }

 private:
  std::shared_ptr<const std::string> bytes_;
};

Result<Value> DecodeBody(std::string_view bytes, const MessageLimits& limits);
/// Inflates a compressed body within the limits, so that its size is known before it is decoded.
/// A body that is not compressed gives nothing.
Result<std::optional<std::string>> InflateBody(std::string_view bytes, const MessageLimits& limits);
/// For what InflateBody gave, or a body that it found uncompressed.
Result<Value> DecodeInflatedBody(std::string_view bytes, const MessageLimits& limits);

/// Says where a body is to go. A file written in digits travels as a public id.
struct Envelope {
  std::string state;
  std::string file;
  /// Points into the bytes that were opened.
  std::string_view body;

  static void Append(std::string& out, std::string_view state, std::string_view file,
                     const EncodedBody& body);
  /// The address alone, which the body follows.
  static void AppendAddress(std::string& out, std::string_view state, std::string_view file);
  static Result<Envelope> Open(std::string_view bytes);
};

}  // namespace tovimar::net
