/*
 * Exchanges messages as IPv4 datagrams for one state. Socket receives, sends and closes on the
 * network thread, while decoding and the handler run through the mailbox of the state that opened
 * the port. A datagram that arrives goes from Receive to Deliver, which copies it out of the
 * single receive buffer, and then through ReadDatagram to the handler. One that leaves is encoded
 * and measured by the caller and only then posted. Each pending operation holds the Socket alive,
 * so the receive loop ends by closing it, not by dropping a pointer.
 */
#include "engine/net/UdpPort.h"

#include <algorithm>
#include <array>
#include <utility>

#include <boost/asio/ip/udp.hpp>
#include <ifaddrs.h>
#include <net/if.h>

#include "engine/core/ScopeExit.h"
#include "engine/net/Transport.h"
#include "engine/net/detail/NetworkThread.h"

namespace tovimar::net {
namespace {

namespace asio = boost::asio;
using detail::ErrorCode;
using detail::NetworkThread;
using Udp = asio::ip::udp;

// The largest UDP payload over IPv4: 65,535 bytes less 20 for the IP header and 8 for the UDP
// header.
constexpr std::size_t kMaxDatagramBytes = 65'507;
// Tighter than the defaults; depth keeps its 32. The datagram's own size is no bound on the body,
// since a compressed one can inflate to many times its length.
constexpr MessageLimits kLimits{.inflatedBytes = 1 << 20, .values = 50'000};
/// Datagrams that find the state further behind than this are lost, as datagrams may be.
constexpr std::size_t kMaxBacklog = 1000;

// Gives nothing unless the envelope opens, its file is a number that fits an int and the body
// decodes. A file of "12" becomes id 12, while "main" drops the datagram. The envelope's state
// name is not looked at.
std::optional<Datagram> ReadDatagram(std::string_view bytes, const Udp::endpoint& sender) {
  const auto envelope = Envelope::Open(bytes);
  if (!envelope) return std::nullopt;
  const auto id = text::ParseInteger(envelope->file);
  auto body = DecodeBody(envelope->body, kLimits);
  if (!id || !std::in_range<int>(*id) || !body) return std::nullopt;
  return Datagram{static_cast<int>(*id), std::move(*body), sender.address().to_string(),
                  sender.port()};
}

}  // namespace

class UdpPort::Socket : public std::enable_shared_from_this<Socket> {
 public:
  // Throws when the address cannot be bound; UdpPort::Open turns that into a failed Result.
  Socket(const Udp::endpoint& local, Handler handler)
      : socket_(network_.Context(), local),
        port_(socket_.local_endpoint().port()),
        handler_(std::make_shared<Handler>(std::move(handler))) {
    // Without this option the system refuses to send to a broadcast address.
    socket_.set_option(asio::socket_base::broadcast(true));
    // Send uses a synchronous send_to on the network thread. When the send buffer is full, that
    // call now fails at once and the datagram is lost, instead of holding up everything else on
    // the thread.
    socket_.non_blocking(true);
    detail::CloseOnExec(socket_.native_handle());
  }

  std::uint16_t Port() const { return port_; }

  // Apart from the constructor because shared_from_this works only once a shared_ptr owns the
  // object.
  void Start() {
    network_.Post([self = shared_from_this()] { self->Receive(); });
  }

  void Send(std::string bytes, const Udp::endpoint& to) {
    network_.Post([self = shared_from_this(), bytes = std::move(bytes), to] {
      ErrorCode ignored;
      self->socket_.send_to(asio::buffer(bytes), to, 0, ignored);
    });
  }

  // Dropping the handler first makes datagrams that already wait in the mailbox end without a
  // call. The job captures a plain `this`, which relies on RunAndWait not returning before the job
  // has run.
  void Close() {
    handler_.reset();
    network_.RunAndWait([this] {
      ErrorCode ignored;
      socket_.close(ignored);
    });
  }

 private:
  void Receive() {
    socket_.async_receive_from(
        asio::buffer(buffer_), sender_,
        [self = shared_from_this()](const ErrorCode& error, std::size_t size) {
          // Closing completes the pending receive with an error; returning here ends the loop and
          // lets go of its reference. Other errors only lead to the next receive, so one failure
          // does not silence the port.
          if (!self->socket_.is_open()) return;
          if (!error) self->Deliver({self->buffer_.data(), size});
          self->Receive();
        });
  }

  void Deliver(std::string_view bytes) {
    if (mailbox_.Backlog() > kMaxBacklog) return;
    // Both the bytes and the sender are copied, because the next receive overwrites buffer_ and
    // sender_ before the mailbox gets to this one.
    mailbox_.Post([self = shared_from_this(), bytes = std::string(bytes), sender = sender_] {
      // A second owner for the duration of the call: the handler may destroy the port, and Close
      // then resets handler_ while the function is still running.
      const auto handler = self->handler_;
      if (const auto datagram = ReadDatagram(bytes, sender); datagram && handler) {
        (*handler)(*datagram);
      }
    });
  }

  // Declared before socket_, whose initializer uses it; port_ in turn follows socket_, which it is
  // read from.
  NetworkThread& network_ = NetworkThread::Current();
  const Mailbox mailbox_ = State::Current().GetMailbox();
  Udp::socket socket_;
  // Read back from the bound socket, so it is the real number when port 0 was asked for.
  const std::uint16_t port_;
  std::array<char, kMaxDatagramBytes> buffer_{};
  Udp::endpoint sender_;
  std::shared_ptr<const Handler> handler_;  // The owning state's.
};

namespace {

/// The distinct IPv4 addresses that `pick` takes from the interfaces that are up.
std::vector<std::string> InterfaceAddresses(const sockaddr* (*pick)(const ifaddrs&)) {
  ifaddrs* first = nullptr;
  if (getifaddrs(&first) != 0) return {};
  const ScopeExit release([first] { freeifaddrs(first); });

  std::vector<std::string> addresses;
  for (const ifaddrs* entry = first; entry; entry = entry->ifa_next) {
    // An interface can have no address at all, so the pointer may be null even where `pick` does
    // not filter.
    const sockaddr* chosen = (entry->ifa_flags & IFF_UP) ? pick(*entry) : nullptr;
    if (!chosen || chosen->sa_family != AF_INET) continue;
    // sin_addr is in network byte order, while address_v4 takes a number in host order.
    const asio::ip::address_v4 address(
        ntohl(reinterpret_cast<const sockaddr_in*>(chosen)->sin_addr.s_addr));
    if (!address.is_unspecified() && std::ranges::count(addresses, address.to_string()) == 0) {
      addresses.push_back(address.to_string());
    }
  }
  return addresses;
}

}  // namespace

std::vector<std::string> BroadcastAddresses() {
  return InterfaceAddresses([](const ifaddrs& entry) -> const sockaddr* {
    // The field shares its storage with the peer address of a point-to-point link, so it holds a
    // broadcast address only when the flag is set.
    return (entry.ifa_flags & IFF_BROADCAST) ? entry.ifa_broadaddr : nullptr;
  });
}

std::vector<std::string> ExternalAddresses() {
  return InterfaceAddresses([](const ifaddrs& entry) -> const sockaddr* {
    return (entry.ifa_flags & IFF_LOOPBACK) ? nullptr : entry.ifa_addr;
  });
}

std::string Datagram::Peer() const { return fmt::format("~udp{}_{}", ip, port); }

Result<std::unique_ptr<UdpPort>> UdpPort::Open(std::uint16_t port, Handler handler,
                                               std::string_view host) {
  // A host that is no numeric IPv4 address throws the same exception type and is reported the same
  // way as a port that is taken.
  try {
    const Udp::endpoint local(asio::ip::make_address_v4(std::string(host)), port);
    auto socket = std::make_shared<Socket>(local, std::move(handler));
    socket->Start();
    return std::unique_ptr<UdpPort>(new UdpPort(std::move(socket)));
  } catch (const boost::system::system_error& error) {
    return Fail("cannot open UDP port {}:{}: {}", host, port, error.code().message());
  }
}

UdpPort::UdpPort(std::shared_ptr<Socket> socket) : socket_(std::move(socket)) {}

UdpPort::~UdpPort() { socket_->Close(); }

std::uint16_t UdpPort::Port() const { return socket_->Port(); }

Result<> UdpPort::Send(std::string_view ip, std::uint16_t port, int fileId, const Value& body) {
  ErrorCode error;
  const auto address = asio::ip::make_address_v4(std::string(ip), error);
  if (error) return Fail("\"{}\" is no IPv4 address", ip);

  std::string bytes;
  Envelope::Append(bytes, Transport::kPeerMainState, std::to_string(fileId),
                   EncodedBody(body, Transport::Current().Settings().udpCompression));
  // Checked on the encoded and perhaps compressed size, and before posting, since nothing that
  // fails on the network thread is reported back.
  if (bytes.size() > kMaxDatagramBytes) return Fail("the message does not fit in a datagram");
  socket_->Send(std::move(bytes), {address, port});
  return {};
}

}  // namespace tovimar::net
