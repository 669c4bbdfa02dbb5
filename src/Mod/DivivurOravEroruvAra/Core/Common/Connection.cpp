/*
 * Joins the transport to a NetHandler. An arriving message is read into a packet, traced, and
 * processed between the handler's before and after calls; one that is no known packet is offered
 * to HandleMsg. Outgoing packets are traced and sent if the connection is open. The handler is not
 * owned, so it is reached through GetNetHandler, which gives null once it has been destroyed.
 */
#include "Mod/DivivurOravEroruvAra/Core/Common/Connection.h"

#include "Mod/DivivurOravEroruvAra/Core/Common/Files.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketGeneral.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Packets/PacketTypes.h"
#include "Mod/DivivurOravEroruvAra/Core/Common/Sender.h"

namespace tovimar::ruz {
namespace {

Value WithoutPasswords(const Value& value) {
  if (value.IsList()) {
    List items;
    for (const Value& item : value.Items()) items.push_back(WithoutPasswords(item));
    return items;
  }
  if (!value.IsRecord()) return value;
  Record fields;
  for (const auto& [name, field] : value.Fields()) {
    // Dropped at whatever depth it occurs, but only under exactly this name.
    if (name != "password") fields.Set(name, WithoutPasswords(field));
  }
  return fields;
}

/// Takes the size of `value` off `budget`, and stops as soon as that is overdrawn.
bool Fits(const Value& value, std::ptrdiff_t& budget) {
  // A flat charge for each value, so that many tiny ones use up the budget too. A record with the
  // field id = "abc" costs 32 + 2 + 32 + 3 = 69.
  constexpr std::ptrdiff_t kLineBytes = 32;
  const std::string* text = value.AsString();
  budget -= kLineBytes + (text ? std::ssize(*text) : 0);
  for (const Value& item : value.Items()) {
    if (!Fits(item, budget)) return false;
  }
  for (const auto& [name, field] : value.Fields()) {
    budget -= std::ssize(name);
    if (!Fits(field, budget)) return false;
  }
  return budget >= 0;
}

/// A stranger's few compressed kilobytes must not become megabytes of log.
Value ForLog(const Value& msg) {
  std::ptrdiff_t budget = 8 << 10;
  // Measured before it is copied, so an oversized message is never duplicated just to be logged.
  return Fits(msg, budget) ? WithoutPasswords(msg) : Value("(too large to log)");
}

enum class Way { Send, Recv };

void Trace(DebugChannel& channel, Way way, const Value& msg) {
  // Checked first, so that no copy for the log is built while the channel is off.
  if (!channel.IsEnabled()) return;
  const std::string id = msg["id"].TextOr("nil");
  channel({way == Way::Send
               ? fmt::format("---------------------send packet: {}--------------------", id)
               : fmt::format("---------------------recv packet: {}--------------------", id),
           ForLog(msg)});
}

}  // namespace

std::shared_ptr<Connection> Connection::Create(const Options& options, NetHandler& handler) {
  auto connection = std::make_shared<Connection>();
  connection->Init(options);
  connection->SetNetHandler(handler);
  return connection;
}

Connection::Connection() { SetDefaultNeuronFile(files::kConnection); }

void Connection::SetNetHandler(NetHandler& handler) {
  handler_ = &handler;
  // The raw pointer does not keep the handler alive; this watch expires with it, and GetNetHandler
  // then returns null. The two must be set together.
  handlerAlive_ = handler.Watch();
}

void Connection::AddPacketToSendQueue(const WrittenPacket& packet) {
  Trace(ruz_.NetDebug, Way::Send, packet.GetMessage());
  // On a closed connection the packet is dropped without an error, though the trace above still
  // shows it.
  if (!IsConnectionClosed()) Send(packet.GetEncoded());
}

void Connection::SendData(Value data) {
  Send(PacketGeneral::GetDataPacket(std::move(data)).WritePacket());
}

void Connection::OnConnection() {
  if (NetHandler* handler = GetNetHandler()) handler->HandleConnection();
}

void Connection::OnClose(std::string_view reason) {
  if (NetHandler* handler = GetNetHandler()) handler->HandleDisconnection(reason);
}

// The handler is asked for anew at each step, since the step before may have destroyed it.
void Connection::OnReceive(const Value& msg) {
  const auto packet = Use<PacketTypes>().Read(msg);
  Trace(ruz_.NetDebug, Way::Recv, msg);
  // Has to stay in scope through all three steps below, for the handler asks SenderScope who sent
  // the packet that is being processed.
  const auto sender = SenderScope::ForMessage(msg);
  if (NetHandler* handler = GetNetHandler()) handler->OnBeforeProcessPacket(packet.get(), msg);
  Process(packet.get(), msg);
  if (NetHandler* handler = GetNetHandler()) handler->OnAfterProcessPacket(packet.get(), msg);
}

void Connection::Process(host::Packet* packet, const Value& msg) {
  NetHandler* handler = GetNetHandler();
  if (packet)
    return handler ? packet->ProcessPacket(*handler) : ruz_.INFO({"net handler no exist"});
  // The handler may claim a message that is not a known packet by returning true; otherwise it is
  // logged as invalid, within the same size limit and without passwords.
  if (handler && handler->HandleMsg(msg)) return;
  ruz_.INFO({"invalid msg"});
  ruz_.INFO({ForLog(msg)});
}

}  // namespace tovimar::ruz
