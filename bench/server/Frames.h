#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>  // Asio 1.74 uses std::exchange without it.

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/endian/conversion.hpp>

namespace tovimar::bench {

namespace asio = boost::asio;
using Tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

inline constexpr std::size_t kLengthBytes = 4;

/// A socket that carries frames with a length in front, as plainly as Asio can do it.
/// It must stay where it is until its context has stopped.
class FrameSocket {
 public:
  explicit FrameSocket(Tcp::socket socket) : socket_(std::move(socket)) {
    socket_.set_option(Tcp::no_delay(true));
  }

  /// Calls `onFrame` with each whole frame, length included, until the peer closes.
  template <typename Handler>
  void Read(Handler onFrame) {
    if (filled_ == received_.size()) received_.resize(received_.size() * 2);
    socket_.async_read_some(asio::buffer(received_) + filled_,
                            [this, onFrame](const ErrorCode& error, std::size_t size) {
                              if (error) return;
                              filled_ += size;
                              TakeFrames(onFrame);
                              Read(onFrame);
                            });
  }

  void Send(std::string_view frame) {
    queued_ += frame;
    if (writing_.empty()) Flush();
  }

 private:
  void TakeFrames(const auto& onFrame) {
    std::string_view rest(received_.data(), filled_);
    while (rest.size() >= kLengthBytes) {
      const std::size_t size = kLengthBytes + boost::endian::load_big_u32(
                                                  reinterpret_cast<const unsigned char*>(&rest[0]));
      if (rest.size() < size) break;
      if (size > kLengthBytes) onFrame(rest.substr(0, size));
      rest.remove_prefix(size);
    }
    std::char_traits<char>::move(received_.data(), rest.data(), rest.size());
    filled_ = rest.size();
  }

  void Flush() {
    writing_.swap(queued_);
    asio::async_write(socket_, asio::buffer(writing_), [this](const ErrorCode& error, std::size_t) {
      writing_.clear();
      if (!error && !queued_.empty()) Flush();
    });
  }

  Tcp::socket socket_;
  std::string received_ = std::string(8 << 10, '\0');
  std::size_t filled_ = 0;
  std::string queued_, writing_;
};

}  // namespace tovimar::bench
