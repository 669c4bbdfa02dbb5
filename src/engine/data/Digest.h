#pragma once

#include <memory>
#include <string>
#include <string_view>

/// Every result is in lower-case hexadecimal; hex::Decode gives its bytes.
namespace tovimar::digest {

std::string Md5(std::string_view bytes);
std::string Sha1(std::string_view bytes);
/// Of the two joined, without the cost of joining them.
std::string Sha1(std::string_view head, std::string_view tail);
std::string Sha256(std::string_view bytes);
std::string HmacSha1(std::string_view key, std::string_view message);
std::string HmacSha256(std::string_view key, std::string_view message);

/// A SHA-1 of bytes that arrive piece by piece.
class Sha1Stream {
 public:
  Sha1Stream();
  ~Sha1Stream();
  Sha1Stream(Sha1Stream&&) noexcept;
  Sha1Stream& operator=(Sha1Stream&&) noexcept;

  void Add(std::string_view bytes);
  /// Of everything added; the stream is spent then.
  std::string Finish();

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

}  // namespace tovimar::digest
