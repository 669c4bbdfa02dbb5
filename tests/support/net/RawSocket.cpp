/*
 * Wraps plain TCP sockets on the IPv4 loopback address for tests that need control over single
 * bytes, connections and ports. A listener hands out accepted connections as RawSocket objects,
 * and a reserved port is bound but never listens, so a server can take it over. Each object owns
 * one descriptor and closes it when destroyed. Sends block until the bytes are taken, while
 * reading and accepting return at once.
 */
#include "tests/support/net/RawSocket.h"

#include <array>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tovimar::test {
namespace {

// Must wrap the system call directly, since errno holds only until another call changes it.
// Passing the result on lets it wrap calls that return a descriptor as well.
int Checked(int result) {
  if (result < 0) throw std::system_error(errno, std::generic_category());
  return result;
}

int NewSocket() { return Checked(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)); }

sockaddr_in Loopback(std::uint16_t port) {
  return {.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
}

}  // namespace

RawSocket::RawSocket(std::uint16_t port) : descriptor_(NewSocket()) {
  const sockaddr_in address = Loopback(port);
  Checked(connect(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof address));
}

std::unique_ptr<RawSocket> RawSocket::Adopt(int descriptor) {
  return std::unique_ptr<RawSocket>(new RawSocket(descriptor, Adopted{}));
}

RawSocket::~RawSocket() { close(descriptor_); }

void RawSocket::Send(std::string_view bytes) const {
  // One send may take only part of the bytes, so the rest is offered again. MSG_NOSIGNAL turns a
  // closed peer into an error result, where SIGPIPE would end the test process; the loop then
  // gives up without a word.
  while (!bytes.empty()) {
    const ssize_t sent = send(descriptor_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return;
    bytes.remove_prefix(sent);
  }
}

void RawSocket::SendFrame(std::string_view payload) const {
  // The length goes first as four bytes, highest byte first: "abc" is sent as 0, 0, 0, 3 and then
  // the text.
  const std::uint32_t length = htonl(static_cast<std::uint32_t>(payload.size()));
  Send(std::string(reinterpret_cast<const char*>(&length), sizeof length).append(payload));
}

const std::string& RawSocket::Received() {
  std::array<char, 16384> buffer;
  ssize_t size = 0;
  while ((size = recv(descriptor_, buffer.data(), buffer.size(), MSG_DONTWAIT)) > 0) {
    received_.append(buffer.data(), size);
  }
  // The loop ends with zero when the peer has closed, or with an error, where EAGAIN only means
  // that nothing more has arrived yet. Once set, closed_ stays set.
  closed_ = closed_ || size == 0 || errno != EAGAIN;
  return received_;
}

bool RawSocket::IsClosedByPeer() {
  // The end of the stream shows only after the waiting bytes are read; they stay in received_.
  Received();
  return closed_;
}

RawListener::RawListener() : descriptor_(NewSocket()) {
  // Port 0 lets the kernel choose a free port, which getsockname then writes back into address.
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof address;
  Checked(bind(descriptor_, reinterpret_cast<const sockaddr*>(&address), size));
  Checked(getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &size));
  Checked(listen(descriptor_, 16));
  // Without this, TryAccept would wait for a client instead of giving null.
  fcntl(descriptor_, F_SETFL, fcntl(descriptor_, F_GETFL) | O_NONBLOCK);
  port_ = ntohs(address.sin_port);
}

RawListener::~RawListener() { close(descriptor_); }

std::unique_ptr<RawSocket> RawListener::TryAccept() const {
  const int accepted = accept4(descriptor_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (accepted < 0) return nullptr;
  // Sends block; reads do not wait anyway.
  const int flags = fcntl(accepted, F_GETFL);
  fcntl(accepted, F_SETFL, flags & ~O_NONBLOCK);
  return RawSocket::Adopt(accepted);
}

ReservedPort::ReservedPort() : descriptor_(NewSocket()) {
  const int on = 1;
  // On Linux, a second socket may bind this port if both allow reuse and neither listens, so the
  // holder must allow it too.
  Checked(setsockopt(descriptor_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on));
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof address;
  Checked(bind(descriptor_, reinterpret_cast<const sockaddr*>(&address), size));
  Checked(getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &size));
  number_ = ntohs(address.sin_port);
}

ReservedPort::ReservedPort(std::uint16_t number) : descriptor_(NewSocket()), number_(number) {
  // Bound before it allows reuse, so that it shares the port with nobody who holds it already.
  const sockaddr_in address = Loopback(number);
  if (bind(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // Kept before close, which may change errno. The descriptor is closed here because a
    // constructor that throws does not run its destructor.
    const int error = errno;
    close(descriptor_);
    throw std::system_error(error, std::generic_category());
  }
  const int on = 1;
  Checked(setsockopt(descriptor_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on));
}

ReservedPort::~ReservedPort() { close(descriptor_); }

}  // namespace tovimar::test
