/*
 * Packs and unpacks byte strings in memory with zlib, in its own format or as gzip. The two
 * formats share one routine for each direction and differ in the window value passed to it, which
 * also lets only gzip data consist of several members. Bad arguments to packing throw, while bad
 * data in unpacking is an ordinary failure result.
 */
#include "engine/fs/Compression.h"

#include <array>
#include <limits>
#include <stdexcept>

#define ZLIB_CONST
#include <zlib.h>

#include "engine/core/ScopeExit.h"

namespace tovimar::compression {
namespace {

constexpr int kZlibWindow = MAX_WBITS;
// Adding 16 to the window bits tells zlib to use a gzip header and trailer instead of its own.
constexpr int kGzipWindow = MAX_WBITS + 16;
constexpr int kMemoryLevel = 8;
// zlib counts the available bytes in an unsigned int, so a longer input would be cut by the cast
// in StreamOver. Both callers test the size before the stream is used.
constexpr std::size_t kMaxInput = std::numeric_limits<int>::max();

z_stream StreamOver(std::string_view bytes) {
  return {.next_in = reinterpret_cast<const Bytef*>(bytes.data()),
          .avail_in = static_cast<uInt>(bytes.size())};
}

std::string Pack(std::string_view bytes, int level, int window) {
  z_stream stream = StreamOver(bytes);
  if (bytes.size() > kMaxInput ||
      deflateInit2(&stream, level, Z_DEFLATED, window, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::invalid_argument("cannot compress so much, or at this level");
  }
  const ScopeExit end([&] { deflateEnd(&stream); });
  // The bound depends on the stream's settings, so it is asked for after deflateInit2. With that
  // much room a single deflate call can finish.
  std::string packed(deflateBound(&stream, bytes.size()), '\0');
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("compression failed");
  packed.resize(stream.total_out);
  return packed;
}

Result<std::string> Unpack(std::string_view bytes, std::size_t limit, int window) {
  z_stream stream = StreamOver(bytes);
  if (bytes.size() > kMaxInput || inflateInit2(&stream, window) != Z_OK) {
    return Fail("the compressed data is too large");
  }
  const ScopeExit end([&] { inflateEnd(&stream); });

  std::string plain;
  std::array<char, 1 << 15> piece;
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(piece.data());
    stream.avail_out = piece.size();
    status = inflate(&stream, Z_NO_FLUSH);
    plain.append(piece.data(), piece.size() - stream.avail_out);
    // Testing after each piece keeps the excess over the limit to one piece at most, however far
    // the data would expand.
    if (plain.size() > limit) return Fail("the data expands to more than {} bytes", limit);
    // A gzip file may be several members in a row.
    if (status == Z_STREAM_END && stream.avail_in > 0 && window == kGzipWindow) {
      // The reset keeps the unread input and gives Z_OK, so the loop goes on with the next member.
      status = inflateReset(&stream);
    }
  }
  // Input that is cut short ends the loop with Z_BUF_ERROR, as inflate can make no more progress.
  if (status != Z_STREAM_END || stream.avail_in > 0) return Fail("the compressed data is damaged");
  return plain;
}

}  // namespace

std::string Deflate(std::string_view bytes, int level) { return Pack(bytes, level, kZlibWindow); }
std::string Gzip(std::string_view bytes, int level) { return Pack(bytes, level, kGzipWindow); }

Result<std::string> Inflate(std::string_view bytes, std::size_t limit) {
  return Unpack(bytes, limit, kZlibWindow);
}

Result<std::string> Gunzip(std::string_view bytes, std::size_t limit) {
  return Unpack(bytes, limit, kGzipWindow);
}

}  // namespace tovimar::compression
