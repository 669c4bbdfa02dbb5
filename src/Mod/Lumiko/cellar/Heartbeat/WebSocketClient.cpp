/*
 * Runs a WebSocket client over a plain TCP stream and reports opening, messages and closing to its
 * listeners. Connect opens the stream and sends the handshake; incoming bytes go through OnChunk
 * to OnHandshake and then, message by message, to HandleMessage. Failures mostly end in
 * HandleClose, which tells the listeners and, if the rules say so, plans a reconnect. Each
 * connection has a number in `attempt_`, and callbacks with an older number are ignored. The
 * object has to be owned by a shared_ptr, since timers and handlers take weak or shared pointers
 * to it.
 */
#include "Mod/Lumiko/cellar/Heartbeat/WebSocketClient.h"

#include "Mod/Lumiko/config/Config.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/net/TcpStream.h"
#include "engine/runtime/Random.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "WebSocketClient";
constexpr std::string_view kPingPayload = "ping";

using net::rfc6455::Opcode;

std::string OpcodeName(std::optional<Opcode> opcode) {
  return opcode ? std::to_string(static_cast<int>(*opcode)) : "nil";
}

std::string_view EventName(WebSocketClient::Event event) {
  switch (event) {
    case WebSocketClient::Event::OnOpen:
      return "OnOpen";
    case WebSocketClient::Event::OnMsg:
      return "OnMsg";
    case WebSocketClient::Event::OnClose:
      return "OnClose";
  }
  return "";
}

}  // namespace

// Turns the optional behaviours off and pings every 10000 ms. Without `pongTimeout` no silence
// timer runs, and members not named here keep the defaults of `Rules`.
WebSocketClient::Rules WebSocketClient::Rules::Legacy() {
  return {.pingTimeout = std::chrono::milliseconds(10000),
          .pongTimeout = std::nullopt,
          .reconnects = false,
          .restartsPings = false,
          .closesOnRefusedRequest = false,
          .closesOnFailedPing = false,
          .sendsToken = false,
          .keepsInitAddress = false};
}

WebSocketClient::WebSocketClient(Rules rules)
    : rules_(rules), addressId_("id_" + Use<Random>().Uuid()) {}

WebSocketClient::~WebSocketClient() = default;

// Only stores the address and token and clears the reconnect bookkeeping; the connection starts
// with Connect. The log shows a silence of 0 ms when the rules set no limit.
WebSocketClient& WebSocketClient::Init(std::string url, std::string token) {
  url_ = std::move(url);
  token_ = std::move(token);
  reconnectCount_ = 0;
  lockReconnect_ = false;
  log::Info(kTag, "{} init: ping {} ms, silence {} ms, reconnect {} ms, at most {}", addressId_,
            std::chrono::duration_cast<std::chrono::milliseconds>(rules_.pingTimeout).count(),
            rules_.pongTimeout
                ? std::chrono::duration_cast<std::chrono::milliseconds>(*rules_.pongTimeout).count()
                : 0,
            std::chrono::duration_cast<std::chrono::milliseconds>(rules_.reconnectTimeout).count(),
            rules_.reconnectLimit);
  return *this;
}

std::string_view WebSocketClient::GetState() const {
  switch (state_) {
    case State::Closed:
      return "CLOSED";
    case State::Connecting:
      return "CONNECTING";
    case State::Open:
      return "OPEN";
  }
  return "CLOSED";
}

std::string WebSocketClient::GetDefaultUrl() {
  return config::DefaultWebSocketServer().value_or("");
}

namespace {

struct SharedClient {
  std::shared_ptr<WebSocketClient> client;
};

}  // namespace

std::shared_ptr<WebSocketClient>& WebSocketClient::Shared() { return Use<SharedClient>().client; }

void WebSocketClient::StaticInit() {
  auto client = std::make_shared<WebSocketClient>();
  client->Init(GetDefaultUrl(), Use<host::UserRecord>().lumikoToken.value_or(""));
  // Stored before Connect, so code that runs during the connecting already finds this client in
  // Shared().
  Shared() = client;
  client->Connect();
}

void WebSocketClient::Connect(std::string_view url) {
  if (shutDown_ || state_ == State::Open) return;
  // A given address replaces the stored one unless the rules keep the one from Init; a client
  // without an address takes it in any case. Reconnects pass none and so reuse the last one.
  if (url_.empty() || (!rules_.keepsInitAddress && !url.empty())) url_ = std::string(url);
  const auto endpoint = net::rfc6455::SplitUrl(url_);
  // An address marked secure is turned away like an unreadable one, as only a plain TcpStream is
  // opened below.
  if (!endpoint || endpoint->secure) {
    log::Error(kTag, "{} cannot connect to \"{}\"", addressId_, url_);
    return HandleClose();
  }
  // New for each attempt and kept, because OnHandshake checks the server's answer against it.
  key_ = net::rfc6455::MakeKey();
  const std::string request = net::rfc6455::BuildHandshake(
      {.endpoint = *endpoint, .key = key_, .token = rules_.sendsToken ? token_ : ""});
  state_ = State::Connecting;

  // Lets late callbacks of an earlier stream be told apart: once this becomes 4, those that
  // captured 3 return without touching the new connection.
  const std::uint64_t attempt = ++attempt_;
  const std::weak_ptr<WebSocketClient> weak = weak_from_this();
  // A new reader for each stream, so bytes left over from the last one cannot mix with the new
  // handshake.
  reader_ = std::make_unique<net::rfc6455::Reader>(true);
  stream_ = net::TcpStream::Connect(endpoint->host, endpoint->port,
                                    {.onConnected =
                                         [weak, attempt] {
                                           const auto self = weak.lock();
                                           if (!self || self->attempt_ != attempt) return;
                                           self->sendLimitTimer_.Stop();
                                           log::Info(kTag, "发起连接!");
                                         },
                                     .onData =
                                         [weak, attempt](std::string chunk) {
                                           if (const auto self = weak.lock())
                                             self->OnChunk(attempt, std::move(chunk));
                                         },
                                     .onClose =
                                         [weak, attempt](const std::string& reason) {
                                           if (const auto self = weak.lock())
                                             self->OnStreamEnd(attempt, reason);
                                         }});
  stream_->Send(request);
  if (!rules_.closesOnRefusedRequest) return;
  // Limits the wait for the connection, as `onConnected` stops it. The checks on attempt and state
  // keep a timer that fires late from closing another connection.
  sendLimitTimer_ = Timer::After(kHandshakeSendLimit, [weak, attempt] {
    const auto self = weak.lock();
    if (!self || self->attempt_ != attempt || self->state_ != State::Connecting) return;
    log::Warn(kTag, "{} could not hand over its request", self->addressId_);
    self->HandleClose();
  });
}

void WebSocketClient::OnStreamEnd(std::uint64_t attempt, const std::string& reason) {
  if (attempt != attempt_) return;
  stream_.reset();
  sendLimitTimer_.Stop();
  log::Info(kTag, "{} lost its connection: {}", addressId_, reason);
  // A stream that never carried the request is a request not accepted.
  if (state_ == State::Connecting && !rules_.closesOnRefusedRequest) return;
  // After HandleClose has run, the end of the stream finds the state Closed and does not report
  // the same closing twice.
  if (state_ != State::Closed) HandleClose();
}

void WebSocketClient::OnChunk(std::uint64_t attempt, std::string chunk) {
  if (attempt != attempt_ || !reader_) return;
  // Listeners called further down may drop the last outside pointer to this client; this one keeps
  // it alive until the function returns.
  const auto hold = shared_from_this();
  if (auto fed = reader_->Feed(chunk); !fed) {
    log::Warn(kTag, "{} received an unknown msg with opcode:{} ({})", addressId_, OpcodeName({}),
              fed.Message());
    return HandleClose();
  }
  if (reader_->AwaitsHandshake()) {
    const auto head = reader_->TakeHandshake();
    // The head has not arrived in full yet; the next chunk continues it.
    if (!head) return;
    if (state_ != State::Connecting) return;
    OnHandshake(*head);
    // The handshake may have been refused, or an OnOpen listener may have shut the client down;
    // the rest of the chunk is then not read.
    if (attempt != attempt_ || state_ != State::Open) return;
  }
  // One chunk can hold several messages, or only part of one. Both conditions are tested again
  // each time because a listener may call Shutdown, which raises `attempt_` and deletes the
  // reader.
  while (attempt == attempt_ && reader_) {
    auto next = reader_->Next();
    if (!next) {
      log::Warn(kTag, "{} received an unknown msg with opcode:{} ({})", addressId_, OpcodeName({}),
                next.Message());
      return HandleClose();
    }
    if (!*next) return;
    if (!HandleMessage(std::move(**next))) return;
  }
}

void WebSocketClient::OnHandshake(const std::string& head) {
  const auto answer = net::rfc6455::ParseHandshakeAnswer(head);
  const std::string accept =
      answer ? net::HeaderValue(answer->headers, "sec-websocket-accept") : std::string();
  // RFC 6455 has the server derive this value from the key sent, so a match shows that the answer
  // belongs to this request. A missing header fails as well.
  if (accept.empty() || accept != net::rfc6455::AcceptValue(key_)) {
    log::Error(kTag, "handshake failed");
    log::Error(kTag, "{}", head);
    return HandleClose();
  }
  HandleOpen();
}

// Returns whether OnChunk should go on with the messages after this one; only a close frame says
// no.
bool WebSocketClient::HandleMessage(net::rfc6455::Message message) {
  switch (message.opcode) {
    case Opcode::Close:
      HandleClose();
      return false;
    case Opcode::Ping:
      // The payload goes back unchanged, as the protocol asks of a pong.
      SendPacket(message.payload, Opcode::Pong);
      return true;
    case Opcode::Pong:
      if (rules_.pongTimeout) ResetPongTimer();
      return true;
    case Opcode::Text: {
      auto decoded = json::Decode(message.payload);
      // Text that is not JSON is dropped without an event and, unlike decoded text, does not push
      // back the silence limit.
      if (!decoded) return true;
      if (rules_.pongTimeout) ResetPongTimer();
      Dispatch(Event::OnMsg, std::move(*decoded));
      return true;
    }
    default:
      log::Warn(kTag, "{} received an unknown msg with opcode:{}", addressId_,
                OpcodeName(message.opcode));
      return true;
  }
}

void WebSocketClient::SendMsg(const Value& message) { SendPacket(json::Encode(message)); }

// Returns 0 when the stream took the frame and -1 when it refused, when there is no stream or
// after Shutdown. Ping relies on this to notice a dead connection.
int WebSocketClient::SendPacket(std::string_view payload, Opcode opcode) {
  if (!stream_ || shutDown_) return -1;
  return stream_->Send(net::rfc6455::EncodeClientFrame(opcode, payload)) ? 0 : -1;
}

void WebSocketClient::Ping() {
  if (SendPacket(kPingPayload, Opcode::Ping) == 0) return;
  if (rules_.closesOnFailedPing) return HandleClose();
  // Without `closesOnFailedPing` only the state changes: listeners hear nothing and no reconnect
  // is planned from here. The ping timer then skips its turns until the state is Open again.
  state_ = State::Closed;
}

void WebSocketClient::HandleOpen() {
  state_ = State::Open;
  // Has to come before HeartBeat, as it would stop the ping timer that HeartBeat starts.
  if (rules_.restartsPings) ClearAllTimer();
  reconnectCount_ = 0;
  lockReconnect_ = false;
  HeartBeat();
  // Comes last, so a listener that sends or shuts down at once finds the client fully set up.
  Dispatch(Event::OnOpen);
}

void WebSocketClient::HandleClose() {
  const auto hold = shared_from_this();
  state_ = State::Closed;
  Dispatch(Event::OnClose);
  // A listener may have called Shutdown during the event above; nothing may be planned after that.
  if (shutDown_) return;
  // Before ReadyReconnect, since clearing the timers would also cancel the reconnect it plans.
  if (rules_.restartsPings) ClearAllTimer();
  if (rules_.reconnects) ReadyReconnect();
}

void WebSocketClient::HeartBeat() {
  // When pings are not restarted, a running timer is kept and also serves the next connection.
  if (!rules_.restartsPings && pingTimer_.IsActive()) return;
  const std::weak_ptr<WebSocketClient> weak = weak_from_this();
  // The first ping comes without delay and the others one `pingTimeout` apart, so with 10000 ms at
  // 0, 10 and 20 seconds.
  pingTimer_ = Timer::Every(Duration::zero(), rules_.pingTimeout, [weak] {
    const auto self = weak.lock();
    if (self && self->state_ == State::Open) self->Ping();
  });
}

// Replaces the running timer, so the limit counts from the last pong or decoded text.
// `pongTimeout` must be set, which the callers check.
void WebSocketClient::ResetPongTimer() {
  const std::weak_ptr<WebSocketClient> weak = weak_from_this();
  pongTimer_ = Timer::After(*rules_.pongTimeout, [weak] {
    const auto self = weak.lock();
    if (!self) return;
    log::Info(kTag, "{} heard nothing from the server for too long", self->addressId_);
    self->HandleClose();
  });
}

void WebSocketClient::ReadyReconnect() {
  // The lock lets several closings in a row plan just one reconnect. The count goes back to 0 in
  // HandleOpen, so the limit applies to tries without a success between them.
  if (lockReconnect_ || reconnectCount_ > rules_.reconnectLimit) return;
  lockReconnect_ = true;
  ++reconnectCount_;
  const std::weak_ptr<WebSocketClient> weak = weak_from_this();
  reconnectTimer_ = Timer::After(rules_.reconnectTimeout, [weak] {
    const auto self = weak.lock();
    if (!self) return;
    log::Info(kTag, "正在重新连接...");
    self->reconnectTimer_.Stop();
    // Released before Connect, which can fail at once and reach this method again through
    // HandleClose; a lock still set could keep the next try from being planned.
    self->lockReconnect_ = false;
    self->Connect();
  });
}

void WebSocketClient::ClearAllTimer() {
  pingTimer_.Stop();
  pongTimer_.Stop();
  reconnectTimer_.Stop();
  lockReconnect_ = false;
}

// Final for this object: Connect and SendPacket refuse from here on and Init does not undo it.
// Listeners get no OnClose.
void WebSocketClient::Shutdown() {
  shutDown_ = true;
  ClearAllTimer();
  sendLimitTimer_.Stop();
  // Turns away callbacks of the stream that are still on their way.
  ++attempt_;
  stream_.reset();
  reader_.reset();
  state_ = State::Closed;
}

Subscription WebSocketClient::AddEventListener(Event event, Listener listener) {
  switch (event) {
    case Event::OnOpen:
      return onOpen_.Connect(std::move(listener));
    case Event::OnMsg:
      return onMsg_.Connect(std::move(listener));
    case Event::OnClose:
      return onClose_.Connect(std::move(listener));
  }
  return {};
}

void WebSocketClient::Dispatch(Event event, Value data) {
  if (shutDown_) return;
  // Keeps the client alive while its signals emit, even if a listener drops the last other
  // pointer.
  const auto hold = shared_from_this();
  Record record{{"type", std::string(EventName(event))}};
  // Only messages carry `data`; an opening is just a record whose `type` is "OnOpen".
  if (event == Event::OnMsg) record.Set("data", std::move(data));
  const Value message(std::move(record));
  switch (event) {
    case Event::OnOpen:
      return onOpen_.Emit(message);
    case Event::OnMsg:
      return onMsg_.Emit(message);
    case Event::OnClose:
      return onClose_.Emit(message);
  }
}

}  // namespace tovimar::lumiko
