/*
 * Binds a parent to a child through a one-time ticket. Ticket stores a random token with the
 * child's user id, QrPicture paints the address that carries it, and Scan trades it for a row of
 * `parentBindings`, which Status reads and Unbind deletes. The last two steps of the scan know the
 * child by the ticket alone, not by a caller.
 */
#include "engine/data/Secure.h"
#include "engine/gui/QrCode.h"
#include "engine/runtime/Time.h"
#include "local/lumiko/Answers.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Store.h"

// A parent's WeChat bound to a child's account. The client shows a QR code of a ticket; the code
// leads to "/wechat/scan", which a parent's phone opens, and which binds that parent. There is no
// WeChat here, so the scan is also what tests call.

namespace tovimar::local::lumiko::routes {
namespace {

constexpr char kReward[] = "绑定家长微信可获得 100 金币";

Reply Status(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value row = Db().Row("SELECT * FROM parentBindings WHERE userId = ?", {user});
  // An unbound user gets the reward text alone; `bind_status` and `user_wechat` are there only
  // with a binding.
  Record data{{"wechat_bind_reward", kReward}};
  if (!row.IsNil()) {
    data.Set("bind_status", 1);
    data.Set("user_wechat", Record{{"id", row["wechatId"]}, {"wechat_nickname", row["nickname"]}});
  }
  return Answer(std::move(data));
}

// Serves both the first binding and a replacement. The kind and the scene are kept with the
// ticket, but Scan treats both kinds alike.
Reply Ticket(const Call& call, std::string_view kind) {
  const std::int64_t user = users::Caller(call);
  const std::string ticket = secure::RandomToken();
  Db().Run(
      "INSERT INTO bindTickets(ticket, userId, kind, sceneId, createdAt) VALUES (?, ?, ?, ?, ?)",
      {ticket, user, std::string(kind), call["scene_id"], UnixTime()});
  return Answer(
      Record{{"qr_code_url", AddressOf(call, "/wechat/qr?ticket=" + ticket)}, {"ticket", ticket}});
}

Reply Unbind(const Call& call) {
  const std::int64_t user = users::Caller(call);
  Db().Run("DELETE FROM parentBindings WHERE userId = ?", {user});
  return Answer();
}

Reply QrPicture(const Call& call) {
  const std::string ticket = call.Text("ticket");
  // No picture is painted for a ticket that Scan would refuse.
  Require(!Db().Row("SELECT ticket FROM bindTickets WHERE ticket = ?", {ticket}).IsNil(),
          Reason::NotFound, "二维码已失效");
  const gui::Image image =
      OrThrow(gui::QrCode::Encode(AddressOf(call, "/wechat/scan?ticket=" + ticket))).ToImage();
  return Reply::Text(200, OrThrow(image.Encode(gui::ImageFormat::Png)), "image/png");
}

/// The parent's phone, after the scan.
Reply Scan(const Call& call) {
  const Value row = Db().Row("SELECT * FROM bindTickets WHERE ticket = ?", {call.Text("ticket")});
  Require(!row.IsNil(), Reason::NotFound, "二维码已失效");
  const std::string nickname = call["nickname"].TextOr("家长");
  // OR REPLACE lets a new binding take the place of a row with the same unique key. The id is made
  // up here, not read from the phone.
  Db().Run(
      "INSERT OR REPLACE INTO parentBindings(userId, wechatId, nickname, boundAt) VALUES (?, ?, ?, "
      "?)",
      {row["userId"], "wx-" + secure::RandomToken(8), nickname, UnixTime()});
  // A ticket works once. It goes after the binding is written, so a failed insert leaves it
  // usable.
  Db().Run("DELETE FROM bindTickets WHERE ticket = ?", {row["ticket"]});
  return Answer(Record{{"bound", true}});
}

}  // namespace

void AddEldership(Router& router) {
  router.Add(kApi,
             {{"GET", "/users/bind-status", Status},
              {"GET", "/users/bind-qr-code", [](const Call& call) { return Ticket(call, "bind"); }},
              {"GET", "/users/replace-bind-qr-code",
               [](const Call& call) { return Ticket(call, "replace"); }},
              {"PUT", "/users/unbind", Unbind}});
  // Added without the kApi prefix, to match the paths that Ticket and QrPicture put into their
  // addresses.
  router.Add("", {{"GET", "/wechat/qr", QrPicture}, {"GET", "/wechat/scan", Scan}});
}

}  // namespace tovimar::local::lumiko::routes
