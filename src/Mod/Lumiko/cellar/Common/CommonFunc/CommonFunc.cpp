/*
 * Gathers the client's shared helpers: market and platform checks, the wallet, web addresses,
 * connect commands, the catching game in a room, service requests and page openers. Wallet changes
 * end in both the user record and the store before windows are refreshed, so the two copies stay
 * equal. The room functions work on what CurrentRoom gets from the source set with SetRoomSource,
 * and do nothing or answer an empty value without one. Connect commands are first built as
 * optional text, and run only if their values passed the checks. Table wraps the helpers for
 * callers with loosely typed arguments.
 */
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"

#include <array>
#include <chrono>
#include <cmath>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "Mod/Lumiko/config/Config.h"
#include "Mod/Lumiko/helper/Utils.h"
#include "Mod/Lumiko/main.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Url.h"
#include "engine/data/Utf8.h"
#include "engine/runtime/Environment.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Timer.h"
#include "host/core/AppCommands.h"
#include "host/core/CommandManager.h"
#include "host/core/Filters.h"
#include "host/core/LocalData.h"
#include "host/core/Notices.h"
#include "host/core/Shell.h"
#include "host/online/UserRecord.h"
#include "host/ui/MessageBox.h"
#include "host/ui/Page.h"
#include "host/view/CameraController.h"
#include "host/world/DownloadWorld.h"
#include "host/world/Game.h"
#include "host/world/InternetLoadWorld.h"
#include "host/world/RemoteWorld.h"

namespace tovimar::lumiko::CommonFunc {
namespace {

constexpr char kTag[] = "CommonFunc";
constexpr std::int64_t kStandToEndWorld = 25161;
constexpr std::int64_t kLivingWorld = 52010;
// Currencies outside this list are dropped from a merged wallet, and the order here is the order
// of its entries.
constexpr std::array<std::int64_t, 3> kKeptCurrencies = {1, 2, 4};

std::string Platform() { return GetEnvironment().platform; }
std::string Setting(std::string_view name) { return GetEnvironment().Setting(name, ""); }

// Only the exact text "on" switches a flag on.
bool IsOn(std::string_view flag) { return Value(Use<BasicConfig>().table)[flag].TextOr() == "on"; }

// Makes an empty record if the user has none, so callers can read and write without a null check.
Value& UserInfo() {
  auto& info = Use<host::UserRecord>().info;
  if (!info) info = std::make_shared<Value>(Record{});
  return *info;
}

/// What a command line may carry as one word: no blank or control byte, and no leading "-" that
/// would read as an option.
bool IsPlainWord(std::string_view word) {
  if (word.starts_with('-')) return false;
  // The bytes are taken as unsigned, so the bytes of non-ASCII UTF-8 text lie above 0x7f and pass
  // instead of counting as negative and thus as control bytes.
  return std::ranges::none_of(word, [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

/// A world file's address with its blanks and control bytes percent-encoded, so that it stays
/// one word of the command.
std::string OneWordAddress(std::string_view address) {
  std::string word;
  for (const unsigned char c : address) {
    // "a b" becomes "a%20b". A "%" that is already there stays as it is, so an encoded address is
    // not encoded twice.
    if (c <= ' ' || c == 0x7f) {
      word += fmt::format("%{:02X}", c);
    } else {
      word += static_cast<char>(c);
    }
  }
  return word;
}

/// A name in an "autoroom" command, whose blanks would part the options.
std::string OneWordName(std::string_view name) {
  std::string word(name);
  for (char& c : word) {
    // "red fox" becomes "red_fox". The cast keeps the bytes of non-ASCII names, which could
    // otherwise be negative and compare below a blank.
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) c = '_';
  }
  return word;
}

// What is no integer becomes 0, so an option in a command always has a value after its "=".
std::string Number(const Value& value) { return fmt::format("{}", value.ToInteger().value_or(0)); }

void RunCommand(std::string_view line) { Use<host::CommandManager>().RunCommand(line); }

void RunIfMade(const std::optional<std::string>& line) {
  // One refused value drops the whole command; it is not run with that value left out.
  if (!line) return log::Warn(kTag, "a value would change the connect command; nothing is run");
  RunCommand(*line);
}

/// Builds the wallet of the kept currencies from the stored one, then applies the changes.
List MergeWallet(const Value& stored, const Value& changes, bool replace) {
  // If the changes name a currency twice, the last amount counts. Entries without an integer id
  // and amount are passed over.
  std::map<std::int64_t, std::int64_t> change;
  for (const Value& entry : changes.Items()) {
    const auto id = entry["currency_id"].ToInteger();
    const auto amount = entry["amount"].ToInteger();
    if (id && amount) change[*id] = *amount;
  }
  std::map<std::int64_t, std::int64_t> amounts;
  // Every kept currency starts at 0, so the merged wallet has an entry for each of them even if
  // the stored one is empty.
  for (const std::int64_t id : kKeptCurrencies) amounts[id] = 0;
  for (const Value& entry : stored.Items()) {
    const auto id = entry["currency_id"].ToInteger();
    if (id && amounts.contains(*id)) amounts[*id] = entry["amount"].ToInteger().value_or(0);
  }
  // With 50 stored for currency 1, a change of 20 makes 70 when added and 20 when `replace` is
  // set. A change for currency 3 is passed over, since it is not kept.
  for (const auto& [id, amount] : change) {
    if (!amounts.contains(id)) continue;
    amounts[id] = replace ? amount : amounts[id] + amount;
  }
  List wallet;
  for (const std::int64_t id : kKeptCurrencies) {
    wallet.emplace_back(Record{{"amount", amounts[id]}, {"currency_id", id}});
  }
  return wallet;
}

// The personal centre's hook is called even if no windows are given.
void RefreshWindows(std::span<const AdaptWindow> windows) {
  for (const AdaptWindow& window : windows) window.Refresh();
  // The personal centre's card shows the own wallet too, whichever change it was open for.
  host::ApplyFilters("NewUserInfo.Refresh");
}

/// The HUD's money bar opened anew, through the HUD's own hook; with `MoneyBar::WhileOpen` only
/// when it is open.
void ReopenMoneyBar(MoneyBar bar = MoneyBar::Reopen) {
  const Value hud = host::ApplyFilters("MainUIButtons");
  if (bar == MoneyBar::WhileOpen) {
    const Value& open = hud["money_window_open"];
    if (!open.IsFunction() || !open.Call().IsTruthy()) return;
  }
  // Closing comes before showing, so that an open bar is replaced. Each hook is checked by itself,
  // as the HUD may not offer it.
  if (const Value& close = hud["close_money_ui"]; close.IsFunction()) close.Call();
  if (const Value& show = hud["show_money_ui"]; show.IsFunction()) show.Call();
}

/// The service's wallet, as it gives it, in the user record and the store; the money bar anew.
void PutServerWallet(Value wallet, std::span<const AdaptWindow> windows,
                     MoneyBar bar = MoneyBar::Reopen) {
  // An empty wallet is stored as zero amounts for currencies 1, 2 and 4. Any other wallet is
  // stored whole, with currencies that MergeWallet would drop.
  if (wallet.Items().empty()) wallet = MergeWallet({}, {}, false);
  UserInfo().Set("user_wallets", wallet);
  // The store is set before the refresh, so a window that reads it then finds the new amounts.
  Use<Store>().Set(keys::kUserInfo, UserInfo());
  RefreshWindows(windows);
  ReopenMoneyBar(bar);
}

void ChangeWallet(const Value& changes, std::span<const AdaptWindow> windows, bool bshow,
                  bool replace) {
  // Changes that are no list are ignored without a log line.
  if (!changes.IsList()) return;
  Store& store = Use<Store>();
  // The amounts to change are taken from the store's copy, not from the user record; both get the
  // result.
  Value record = store.Get(keys::kUserInfo);
  if (!record.IsRecord()) return log::Warn(kTag, "the wallet changes without a signed-in user");
  List wallet = MergeWallet(record["user_wallets"], changes, replace);
  // This has to come before the next line, which moves the wallet away.
  UserInfo().Set("user_wallets", wallet);
  record.Set("user_wallets", std::move(wallet));
  store.Set(keys::kUserInfo, std::move(record));
  RefreshWindows(windows);
  if (bshow) ReopenMoneyBar();
}

// Callers use the answer straight from the return value, so they wait here until the request has
// ended.
api::Response Query(api::RequestConfig config) { return api::SendAndWait(std::move(config)); }

/// The own player's information in a room, or null.
Record* OwnUserInfo(Room& room) {
  if (!room.own || !room.own->playerInfo) return nullptr;
  Record& info = *room.own->playerInfo;
  // A missing "userinfo" is added, so null only means that there is no own player or no
  // information on one. The pointer leads into the room's data and must not outlive it.
  if (!info["userinfo"].IsRecord()) info.Set("userinfo", Record{});
  return &info.Find("userinfo")->MutableRecord();
}

void Publish(Room& room, const Record& userinfo) {
  if (room.publish) room.publish(userinfo);
}

// Runs `change` with the room and the own record, or silently does nothing if either is missing.
// The pointer to the record is used only while `room` is alive.
template <typename F>
auto WithOwnUserInfo(F change) {
  auto room = CurrentRoom();
  if (!room) return;
  Record* userinfo = OwnUserInfo(*room);
  if (userinfo) change(*room, *userinfo);
}

// A missing room, player or count reads as 0, so the caller cannot tell these from a real count of
// 0.
std::int64_t Counter(std::string_view name) {
  auto room = CurrentRoom();
  if (!room) return 0;
  const Record* userinfo = OwnUserInfo(*room);
  return userinfo ? (*userinfo)[name].ToInteger().value_or(0) : 0;
}

void AddToCounter(std::string_view name) {
  WithOwnUserInfo([name](Room& room, Record& userinfo) {
    // A count that is missing starts from 0, so the first call stores 1. The whole record is then
    // published, not just the count.
    userinfo.Set(name, userinfo[name].ToInteger().value_or(0) + 1);
    Publish(room, userinfo);
  });
}

// The hook's answer is dropped, so the openers below cannot tell whether a page came up.
void OpenThrough(std::string_view hook, Args arguments = {}) {
  host::ApplyFilters(hook, arguments);
}

// Use finds an object by its type, so the source gets a type of its own.
struct RoomSourceSlot {
  RoomSource source;
};

}  // namespace

// The entry whose market matches decides alone: for "flyme" the answer is the second entry if
// "flyme_approval_status" is "on", and null otherwise. The table is static, so the pointer stays
// valid.
const MarketReview* ReviewingMarket() {
  static constexpr MarketReview kReviews[] = {
      {"huawei", "huawei_approval_status", "huawei_entry_world_id"},
      {"flyme", "flyme_approval_status", "flyme_entry_world_id"},
      {"sogou", "sogou_approval_status", "sogou_entry_world_id"},
  };
  const std::string market = config::AppMarket();
  for (const MarketReview& review : kReviews) {
    if (market == review.market) return IsOn(review.status) ? &review : nullptr;
  }
  return nullptr;
}

// True for each market of the table while its flag is on, so "sogou" counts here as well as
// "huawei".
bool isHuaweiApproval() { return ReviewingMarket() != nullptr; }

bool isLeaningAndorid() {
  const std::string market = config::AppMarket();
  return market == "samsung" || market == "universal_other" || market == "quorvel";
}

// The three markets named above are taken out, so "samsung" on an android device answers false
// here.
bool isAndorid() { return !isLeaningAndorid() && Platform() == "android"; }
// If it is not known whether the user is a visitor, the user counts as registered.
bool isRegister() { return !Use<host::UserRecord>().isVisitor.value_or(false); }
bool isBindWechat() { return UserInfo()["user_wechat_id"].IsTruthy(); }
// The "mock_ios" setting makes any platform pass as iOS, and through this function it also acts on
// isIOSApproval.
bool isIOSPlatform() { return Setting("mock_ios") == "true" || Platform() == "ios"; }
bool isIOSApproval() { return isIOSPlatform() && IsOn("ios_approval_status"); }

std::vector<std::string> ConfigCodingKeys() { return {Setting("lumiko_coding_key")}; }

// `bshow` decides only about the money bar; the given windows are refreshed either way.
void RefreshLocalMoney(const Value& walletChange, std::span<const AdaptWindow> windows,
                       bool bshow) {
  ChangeWallet(walletChange, windows, bshow, false);
}

void UpdateLocalMoney(const Value& walletUpdate, std::span<const AdaptWindow> windows, bool bshow) {
  ChangeWallet(walletUpdate, windows, bshow, true);
}

namespace {

/// Asks for the wallet; `answered` hears whether the service answered (a refusal included).
void FetchServerMoney(std::vector<AdaptWindow> windows, MoneyBar bar,
                      std::function<void(bool)> answered = {}) {
  // The id is taken when the request goes out and compared when the answer comes, as the user can
  // change in between.
  const std::optional<std::int64_t> asker = Use<host::UserRecord>().id;
  api::Send({.url = "/users/profile"},
            [windows = std::move(windows), bar, asker,
             answered = std::move(answered)](const api::Response& answer) {
              // The wallet of one who has signed out since is not the next user's.
              if (Use<host::UserRecord>().id != asker) {
                // `answered` is not called on this way out. A catch-up therefore goes on to its
                // next round, where it compares the user itself.
                return log::Info(kTag, "a wallet came for a user no longer signed in; dropped");
              }
              // A failure is told to the user unless the request was marked quiet, and the wallet
              // held so far stays.
              if (!answer.Succeeded() && !answer.config.quiet) {
                Utils::Toast(answer.data["message"].TextOr(), host::kNoticeRed);
              }
              if (answer.status == 200)
                PutServerWallet(answer.data["data"]["user_wallets"], windows, bar);
              // Status 0 and those from 500 up count as no answer: 200 and 403 give true, 0 and
              // 503 give false. A refusal would only be repeated, so it ends the asking too.
              if (answered) answered(answer.status != 0 && answer.status < 500);
            });
}

/// The wallet asked for again after a change whose answer was lost.
struct WalletCatchUp {
  api::WhenServiceBack back;
  std::optional<std::int64_t> user;
};

constexpr std::chrono::seconds kCatchUpEvery{30};

}  // namespace

void GetServerMoney(std::vector<AdaptWindow> windows, MoneyBar bar) {
  FetchServerMoney(std::move(windows), bar);
}

void GetServerMoneyWhenBack(MoneyBar bar) {
  // There is one such record for all callers, so a later call replaces the user that an earlier
  // one waited for.
  WalletCatchUp& catchUp = Use<WalletCatchUp>();
  catchUp.user = Use<host::UserRecord>().id;
  catchUp.back.Start(
      [bar] {
        WalletCatchUp& pending = Use<WalletCatchUp>();
        // After a change of user there is nothing left to catch up on, so the rounds end without a
        // request.
        if (Use<host::UserRecord>().id != pending.user) return pending.back.Stop();
        // No windows are passed on, so this refreshes the personal centre's card and the money bar
        // only. Without an answer the rounds go on.
        FetchServerMoney({}, bar, [](bool answered) {
          if (answered) Use<WalletCatchUp>().back.Stop();
        });
      },
      kCatchUpEvery);
}

void TakeServerMoney(const Value& data, std::vector<AdaptWindow> windows, MoneyBar bar) {
  // A wallet that came along with another answer saves a request. An empty list counts as a wallet
  // too and is stored as zero amounts; anything that is no list leads to a request.
  if (!data["user_wallets"].IsList()) return GetServerMoney(std::move(windows), bar);
  PutServerWallet(data["user_wallets"], windows, bar);
}

// Counts characters, not bytes, so no UTF-8 character is cut in two. The dots come on top of the
// limit: "abcdef" with a limit of 4 gives "abcd...", while "abcd" stays whole.
std::string ShortTitle(std::string_view title, std::size_t characters) {
  if (utf8::Length(title) <= characters) return std::string(title);
  return fmt::format("{}...", utf8::Sub(title, 0, characters));
}

// A list repeats its key: `id` with "a" and "b" and `on` with true give "id=a&id=b&on=true". An
// empty list adds nothing, and a value that is no record gives an empty text.
std::string EncodeQuery(const Value& fields) {
  const Record* record = fields.AsRecord();
  if (!record) return "";
  const auto encode = [](const Value& value) {
    const std::string text =
        value.IsBool() ? (value.IsTruthy() ? "true" : "false") : value.TextOr();
    // Line breaks go out as "\r\n", as web forms send them. This must precede the encoding, after
    // which no "\n" is left to find.
    return url::Encode(text::ReplaceAll(text, "\n", "\r\n"));
  };
  std::vector<std::string> pairs;
  for (const auto& [key, value] : *record) {
    const std::string name = encode(Value(key));
    if (value.IsList()) {
      for (const Value& item : value.Items()) pairs.push_back(name + "=" + encode(item));
    } else {
      pairs.push_back(name + "=" + encode(value));
    }
  }
  return text::Join(pairs, "&");
}

namespace {

/// `address` on the phone's web view, or in the browser; `asked` says that a person's click led
/// here. A world program's call goes through "/open", which the host refuses to anyone but the
/// person who typed it.
void OpenAddress(std::string_view url, bool withToken, std::string_view screenOrientation,
                 bool asked) {
  Value& info = UserInfo();
  const std::int64_t now = UnixTime();
  const auto last = info["open_url_timestamp"].ToInteger();
  // Time is counted in whole seconds: after an opening at 100, a call at 101 is dropped and one at
  // 102 goes through. The stamp lies in the user record, so OpenUrl and the call from Table hold
  // each other back.
  if (last && now - *last <= 1) return;
  info.Set("open_url_timestamp", now);

  Record pairs;
  if (withToken) {
    // Without a stored token the pair is left out, and the address still opens.
    if (const Value token = Use<Store>().Get(keys::kUserToken); !token.IsNil())
      pairs.Set("token", token);
  }
  if (Platform() == "android" && screenOrientation == "portrait")
    pairs.Set("screenOrientation", "portrait");
  // The user's id is added whether or not `withToken` is set.
  if (const auto id = Use<host::UserRecord>().id) pairs.Set("br_user_id", *id);

  std::string address(url);
  if (!pairs.empty()) {
    // The pairs must stand before the "#", as all that follows it belongs to the fragment. With
    // only the token "t" to add, "a/b?x=1#top" becomes "a/b?x=1&token=t#top".
    const std::size_t hash = address.find('#');
    const std::string fragment = hash == std::string::npos ? "" : address.substr(hash);
    // Without a "#" the position is npos, and the smaller of the two values keeps the address
    // whole.
    address.resize(std::min(hash, address.size()));
    address += (address.find('?') == std::string::npos ? "?" : "&") + EncodeQuery(pairs);
    address += fragment;
  }
  if (asked && Platform() == "android") {
    Record settings{{"url", address}};
    static_cast<void>(host::RunAppCommand(host::kWebBrowserCommand, settings));
  } else if (asked) {
    Use<host::Shell>().OpenUrl(address);
  } else {
    RunCommand("/open " + address);
  }
}

}  // namespace

void OpenUrl(std::string_view url, bool withToken, std::string_view screenOrientation) {
  OpenAddress(url, withToken, screenOrientation, true);
}

ServerAddress DefaultRoomServer() {
  const std::string setting = GetEnvironment().Setting("lumiko_room_server", "127.0.0.1:9000");
  // The last colon parts host and port. "game:7000" gives port 7000; "game" and "game:x" both give
  // host "game" and port 9000.
  const std::size_t colon = setting.rfind(':');
  if (colon == std::string::npos) return {setting, 9000};
  return {setting.substr(0, colon), text::ParseInteger(setting.substr(colon + 1)).value_or(9000)};
}

std::optional<std::string> StandToEndCommand() {
  // Outside "RELEASE" the command names no server, and the server setting is not read.
  if (config::DefaultEnv() != "RELEASE") return fmt::format("/connectLumiko {}", kStandToEndWorld);
  const std::string server = GetEnvironment().Setting("lumiko_stand_to_end_server", "127.0.0.1");
  if (!IsPlainWord(server)) return std::nullopt;
  return fmt::format("/connectLumiko -serverIp={} -serverPort=9900 {}", server, kStandToEndWorld);
}

std::optional<std::string> LivingWorldCommand(std::string_view liveId) {
  if (!IsPlainWord(liveId)) return std::nullopt;
  return fmt::format("/connectLumiko -no=1 -isSyncBlock -isSyncCmd {} {}", kLivingWorld, liveId);
}

std::optional<std::string> AutoRoomCommand(std::string_view worldId, std::string_view worldKey,
                                           bool syncBlock) {
  // Both values stand bare at the end of the command, where a blank would shift the words and a
  // leading "-" would make an option.
  if (!IsPlainWord(worldId) || !IsPlainWord(worldKey)) return std::nullopt;
  const ServerAddress server = DefaultRoomServer();
  // The first placeholder brings its own trailing blank, so without `syncBlock` the option falls
  // away and the rest stays as it is.
  return fmt::format(
      "/connectLumiko -no=1 {}-isSyncCmd -worldType=AutoRoom  -areaSize=30000 -serverIp={} "
      "-serverPort={} {} {}",
      syncBlock ? "-isSyncBlock " : "", server.host, server.port, worldId, worldKey);
}

std::optional<std::string> RemoteWorldCommand(std::string_view worldId,
                                              std::string_view worldRemoteUrl,
                                              std::string_view worldKey) {
  // The address is not refused like the other two: it is encoded into one word, and behind
  // "-worldFile=" a leading "-" cannot start an option.
  if (!IsPlainWord(worldId) || !IsPlainWord(worldKey)) return std::nullopt;
  const ServerAddress server = DefaultRoomServer();
  return fmt::format(
      "/connectLumiko -no=1 -isSyncCmd -worldType=AutoRoom -hideMainUI=1 -worldFile={}  "
      "-areaSize=30000 -serverIp={} -serverPort={} {} {}",
      OneWordAddress(worldRemoteUrl), server.host, server.port, worldId, worldKey);
}

void ConnectStandToEnd() { RunIfMade(StandToEndCommand()); }
void ConnectLivingWorld(const Value& live_id) { RunIfMade(LivingWorldCommand(live_id.TextOr())); }
void EnterAutoRoom(const Value& worldId, const Value& worldKey) {
  RunIfMade(AutoRoomCommand(worldId.TextOr(), worldKey.TextOr(), false));
}
void EnterAutoRoomSyncBlock(const Value& worldId, const Value& worldKey) {
  RunIfMade(AutoRoomCommand(worldId.TextOr(), worldKey.TextOr(), true));
}
void LoadWorldWithRemoteUrl(const Value& worldId, std::string_view worldRemoteUrl,
                            const Value& worldKey) {
  RunIfMade(RemoteWorldCommand(worldId.TextOr(), worldRemoteUrl, worldKey.TextOr()));
}

void SetRoomSource(RoomSource source) { Use<RoomSourceSlot>().source = std::move(source); }

// Asks the source anew at each call and fills in the host's way to publish and to run commands
// where the source gives none. An unset source or an empty answer means that there is no room.
std::optional<Room> CurrentRoom() {
  const RoomSource& source = Use<RoomSourceSlot>().source;
  if (!source) return std::nullopt;
  std::optional<Room> room = source();
  if (!room) return std::nullopt;
  if (!room->publish) {
    room->publish = [](const Record& userinfo) {
      host::ApplyFilters("ruz", {Record{{"action", "UpdateUserInfo"}, {"userinfo", userinfo}}});
    };
  }
  if (!room->run) room->run = RunCommand;
  return room;
}

// Only reads: unlike OwnUserInfo it adds no "userinfo" to the player, and answers an empty record
// if there is none.
Record OwnPlayerUserInfo() {
  const auto room = CurrentRoom();
  if (!room || !room->own || !room->own->playerInfo) return {};
  const Value& held = (*room->own->playerInfo)["userinfo"];
  return held.IsRecord() ? held.Fields() : Record{};
}

// The result is the square of the distance, as no root is taken: points 3 and 4 apart on two axes
// give 25. GetCatchOtherPlayer compares its `distance` with this value, so 9 there reaches 3
// units.
double GetDistance(const math::Vec3& owner, const math::Vec3& other) {
  const math::Vec3 d = owner - other;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Takes the first player in the room's order who is in range and has the opposite role, and stops
// there, so one call settles at most one catch. The answer is the other player's role, or 0 if
// nobody was caught.
std::int64_t GetCatchOtherPlayer(Room& room, double distance) {
  Record* own = OwnUserInfo(room);
  if (!own) return 0;
  const std::int64_t ownRole = (*own)["roomPlayerType"].ToInteger().value_or(kNone);
  // A player who is already caught, or has no role, ends here and can neither catch nor be caught
  // again.
  if (ownRole != kHunter && ownRole != kRunner) return 0;
  for (RoomPlayer& other : room.others) {
    if (!other.playerInfo) continue;
    const Value& theirs = (*other.playerInfo)["userinfo"];
    if (!theirs.IsRecord()) continue;
    // A player exactly at the limit is still in range.
    if (GetDistance(room.own->position, other.position) > distance) continue;
    const std::int64_t role = theirs["roomPlayerType"].ToInteger().value_or(kNone);
    // The own player is always the user of the command, on whichever side of the catch; `catcher`
    // and `caught` only supply the counts. These go out as stored, since nothing here raises them.
    const auto line = [&](std::string_view verb, const Value& catcher, const Value& caught,
                          const Value& target) {
      return fmt::format(
          "/ruz cmd autoroom {} -catchnum={} -catchednum={} -userid={} -username={} "
          "-targetuserid={} -targetusername={}",
          verb, Number(catcher["catchNum"]), Number(caught["catchedNum"]), Number((*own)["id"]),
          OneWordName((*own)["username"].TextOr()), Number(target["id"]),
          OneWordName(target["username"].TextOr()));
    };
    if (ownRole == kRunner && role == kHunter) {
      const Value self(*own);
      // The new role is set and published before the command runs. With it, the check of the own
      // role ends a later call.
      own->Set("roomPlayerType", kCaught);
      Publish(room, *own);
      if (room.run) room.run(line("catched", theirs, self, theirs));
      return kHunter;
    }
    if (ownRole == kHunter && role == kRunner) {
      // Held as a value of its own, because `theirs` refers into the record that is overwritten
      // below, and the command still needs the data.
      const Value runner = theirs;
      Record changed = *other.playerInfo;
      changed.Find("userinfo")->Set("roomPlayerType", kCaught);
      *other.playerInfo = changed;
      // The caught player's record goes to that player's own hook; the room's publish is only used
      // for the own player.
      if (other.store) other.store(changed);
      if (room.run) room.run(line("catch", Value(*own), runner, runner));
      return kRunner;
    }
  }
  return 0;
}

std::int64_t GetCatchOtherPlayer(double distance) {
  auto room = CurrentRoom();
  return room ? GetCatchOtherPlayer(*room, distance) : 0;
}

std::int64_t GetRoomPlayerCount() {
  const auto room = CurrentRoom();
  if (!room) return 0;
  // The own player counts as soon as there is one, while the others count only once their
  // information is there.
  std::int64_t count = room->own ? 1 : 0;
  for (const RoomPlayer& other : room->others) {
    if (other.playerInfo) ++count;
  }
  return count;
}

Value GetOwnerRoomPlayerType() {
  auto room = CurrentRoom();
  if (!room || !room->own) return 0;
  return (*OwnUserInfo(*room))["roomPlayerType"];
}

// A player without a role matches no type, not even 0. The own player needs information here too,
// so the counts by type can add up to less than GetRoomPlayerCount.
std::int64_t GetRoomPlayerCountByType(std::int64_t roomPlayerType) {
  const auto room = CurrentRoom();
  if (!room) return 0;
  const auto hasRole = [roomPlayerType](const RoomPlayer& player) {
    return player.playerInfo &&
           (*player.playerInfo)["userinfo"]["roomPlayerType"].ToInteger() == roomPlayerType;
  };
  const auto count = std::ranges::count_if(room->others, hasRole);
  return count + (room->own && hasRole(*room->own) ? 1 : 0);
}

void SetRoomPlayerType(std::int64_t roomPlayerType) {
  WithOwnUserInfo([roomPlayerType](Room& room, Record& userinfo) {
    // A role that is already set is not published again, which makes repeated calls cheap for the
    // room.
    if (userinfo["roomPlayerType"].ToInteger() == roomPlayerType) {
      return log::Info(kTag, "no need to change roomPlayerType");
    }
    userinfo.Set("roomPlayerType", roomPlayerType);
    Publish(room, userinfo);
  });
}

void ClearRoomPlayerData() {
  WithOwnUserInfo([](Room& room, Record& userinfo) {
    // Without a role the counts are left alone as well. Clearing stores 0 and not nil, so a second
    // call passes this check and publishes once more.
    if (userinfo["roomPlayerType"].IsNil()) {
      return log::Info(kTag, "no need to change roomPlayerType");
    }
    userinfo.Set("roomPlayerType", 0);
    userinfo.Set("catchedNum", 0);
    userinfo.Set("catchNum", 0);
    Publish(room, userinfo);
  });
}

// In the commands of GetCatchOtherPlayer "catchedNum" is read from the caught player and
// "catchNum" from the catcher.
void AddCatchedNum() { AddToCounter("catchedNum"); }
void AddCatchNum() { AddToCounter("catchNum"); }
std::int64_t GetCatchedNum() { return Counter("catchedNum"); }
std::int64_t GetCatchNum() { return Counter("catchNum"); }

// False means that the request failed; an empty record means that it went through but there is no
// "social" entry.
Value GetHouseInfo() {
  const api::Response answer = Query({.url = "/house-info/my"});
  if (answer.status != 200) return false;
  const Value& social = answer.data["data"]["social"];
  return social.IsNil() ? Value(Record{}) : social;
}

// A failed request reads as false here. Use AskRename where "no" and "not known" must be told
// apart.
bool GetRename() { return AskRename().value_or(false); }

std::optional<bool> AskRename() {
  const api::Response answer = Query({.url = "/users/rename"});
  if (answer.status != 200) return std::nullopt;
  return answer.data["data"] == Value(true);
}

// The wallet comes from the answer if it holds one; otherwise it is asked for separately, and that
// request may still be under way when this returns true.
bool UnlockPet(std::int64_t pet_id) {
  const api::Response answer = Query(
      {.method = "POST", .url = "/pet/unlock", .data = Record{{"prop_id", pet_id}}, .json = true});
  if (!answer.Confirmed()) return false;
  // A pet of a price has cost what the service's wallet says.
  TakeServerMoney(answer.data["data"], {}, MoneyBar::WhileOpen);
  return true;
}

bool FollowPet(std::int64_t pet_id) {
  Record body;
  // Pet 0 goes out as an empty body, but is saved below as "PetId" 0.
  if (pet_id != 0) body.Set("pet_id", pet_id);
  if (!Query({.method = "POST", .url = "/pet/follow", .data = body, .json = true}).Confirmed()) {
    return false;
  }
  // Saved only after the service has confirmed, so a refused change leaves the local choice as it
  // was.
  Use<host::LocalData>().SaveLocalData("PetId", pet_id);
  return true;
}

// False stands for a failed request, 1 for an owned pet, and 0 for one that is not owned or not in
// the list.
Value HasPet(std::int64_t pet_id) {
  const api::Response answer = Query({.url = "/pet/list"});
  if (!answer.Confirmed()) return false;
  for (const Value& pet : answer.data["data"].Items()) {
    if (pet["id"].ToInteger() == pet_id) return pet["is_owned"].ToInteger() == 1 ? 1 : 0;
  }
  return 0;
}

// Answers the id of the first pet marked as following, 0 if none is, and false if the request
// failed.
Value TheFollowPet() {
  const api::Response answer = Query({.url = "/pet/list"});
  if (!answer.Confirmed()) return false;
  for (const Value& pet : answer.data["data"].Items()) {
    if (pet["is_followd"].ToInteger() == 1) return pet["id"];
  }
  return 0;
}

// False marks a failed request, so it can be told from an amount of 0.
Value GetPetForage() {
  const api::Response answer = Query({.url = "/pet/forage", .query = Record{{"prop_id", 1000}}});
  if (!answer.Confirmed()) return false;
  return answer.data["data"]["num"];
}

bool SaveTemporaryank(const Value& _type, const Value& _iswin) {
  return Query({.method = "POST",
                .url = "/temporary-rank/store",
                .data = Record{{"type", _type}, {"is_win", _iswin}},
                .json = true})
      .Confirmed();
}

std::int64_t GetTemporaryank(const Value& _type) {
  const api::Response answer =
      Query({.url = "/temporary-rank/list", .query = Record{{"game_type", _type}}});
  const Value& data = answer.data["data"];
  if (!answer.Confirmed() || data.IsNil()) return 0;
  // The service answers the ranking as a record, its entries under `rank`; a bare list of
  // entries is read the same way.
  const Value& rank = data.IsList() ? data : data["rank"];
  // An empty ranking, a missing one and a failed request all give 0. Otherwise only the first
  // entry is read.
  if (!rank.IsList() || rank.Items().empty()) return 0;
  return rank.Items().front()["win_count"].ToInteger().value_or(0);
}

void ChangeCamera(bool isFirst) {
  // The engine's near plane is fixed, nearer than the 0.1 that this asks for.
  Use<host::CameraController>().maxObjectDistance = isFirst ? 0.3 : 26;
}

std::int64_t GetTimeNow(std::int64_t localNow, std::int64_t timeNow, std::int64_t timediff) {
  // If the clocks differ by more than 30, the local one is not used: 1000 against 900 gives 900.
  // At 1000 against 990 with a `timediff` of 8 the answer is 1000 - 8 = 992. A difference of
  // exactly 30 still uses the local clock.
  if (std::abs(localNow - timeNow) > 30) return timeNow;
  return localNow - timediff;
}

std::int64_t GetTimeNow() {
  const Value channel = host::ApplyFilters("Lumiko.ChatChannel");
  // If the chat channel gives no times, `now` and 0 stand in for them, and the result is the plain
  // local time.
  const std::int64_t now = UnixTime();
  return GetTimeNow(now, channel["timeNow"].ToInteger().value_or(now),
                    channel["timediff"].ToInteger().value_or(0));
}

void HandleLoadWorldWithRemoteUrl(std::string_view worldRemoteUrl) {
  // Whoever waits for the world, such as a connect to it, learns that it is not coming, as the
  // host's own load tells it elsewhere.
  const auto failed = [](const std::string& reason) { Use<host::Game>().loadFailed.Emit(reason); };
  auto world = host::RemoteWorld::LoadFromHref(worldRemoteUrl);
  if (!world) {
    host::ShowMessageBox({.text = "无效的世界文件"});
    return failed(fmt::format("{} is no world address", worldRemoteUrl));
  }
  // The page is up before the load starts, as the load waits for the timer below.
  Use<host::DownloadWorld>().ShowPage(world->GetLocalFileName());
  // A world asked for by a child who has signed out since is not entered under the next one.
  Timer::After(1ms, [world = *world, failed, asker = Store::LumikoToken()] {
    host::InternetLoadWorld::LoadWorld(
        world, host::RefreshMode::Auto, [failed, asker](bool succeeded, const std::string& file) {
          // Comes before the checks, so the download page closes however the load ended.
          Use<host::DownloadWorld>().Close();
          if (Store::LumikoToken() != asker) {
            failed(fmt::format("{} was asked for before a sign-out", file));
            // True tells the host that the outcome is dealt with here; false below leaves it to
            // the host, after a failure too.
            return true;
          }
          if (!succeeded) failed(fmt::format("{} could not be downloaded", file));
          return false;
        });
  }).Detach();
}

void OpenRankPage(const Value& parentType, const Value& childType) {
  OpenThrough("NewRankView.ShowWindowPage", {parentType, childType});
}
void ShowOnlineHall() { OpenThrough("OnlineHallView.ShowPage"); }
void OpenLivePage() { OpenThrough("LiveLessonEntrance.ShowAuditionPage"); }
void ShowInvitePage() { OpenThrough("InviteView.ShowPage"); }
void CloseInvitePage() { OpenThrough("InviteView.ClosePage"); }
void ShowInviteSignPage() { OpenThrough("SignInNewInvite.ShowInviteepage"); }
void OpenInviteBox() { OpenThrough("InviteView.OpenChest"); }

void UpdateSignIcon(bool isShow) {
  const Value hud = host::ApplyFilters("MainUIButtons");
  // If the HUD offers no such hook, the call does nothing.
  if (const Value& update = hud["UpdateSignIcon"]; update.IsFunction()) update.Call({isShow});
}

void MiniChatToggle(const Value& show) {
  // Only a value equal to false hides the chat; this is no test for truthiness like the one for
  // UpdateSignIcon in Table.
  OpenThrough(show == Value(false) ? "NewChatWindow.HideAll" : "NewChatWindow.ShowAllPage");
}

void IsCanInteract(bool isShow) {
  const Value hud = host::ApplyFilters("MainUIButtons");
  if (const Value& set = hud["SetInteract"]; set.IsFunction()) set.Call({isShow});
}

void ShowRewardDialog(Args arguments) { OpenThrough("CommonReward.ShowPage", arguments); }

Record Table() {
  const auto windowsOf = [](const Value& list) {
    std::vector<AdaptWindow> windows;
    for (const Value& item : list.Items()) {
      // Entries that are no pages are passed over, so the list can be shorter than the one given.
      if (const auto page = item.AsObject<host::Page>()) windows.emplace_back(page);
    }
    return windows;
  };
  // What is no integer becomes 0, which some of the functions give a meaning: FollowPet then sends
  // an empty body.
  const auto integer = [](const Value& value) { return value.ToInteger().value_or(0); };
  return Record{
      {"isHuaweiApproval", MakeFunction(isHuaweiApproval)},
      {"isLeaningAndorid", MakeFunction(isLeaningAndorid)},
      {"isAndorid", MakeFunction(isAndorid)},
      {"isRegister", MakeFunction(isRegister)},
      {"isBindWechat", MakeFunction(isBindWechat)},
      {"isIOSApproval", MakeFunction(isIOSApproval)},
      {"isIOSPlatform", MakeFunction(isIOSPlatform)},
      {"ConfigCodingKeys", MakeFunction([] {
         List keys;
         for (std::string& key : ConfigCodingKeys()) keys.emplace_back(std::move(key));
         return keys;
       })},
      {"RefreshLocalMoney", MakeFunction([windowsOf](Args a) {
         RefreshLocalMoney(a[0], windowsOf(a[1]), a[2].IsTruthy());
       })},
      {"UpdateLocalMoney", MakeFunction([windowsOf](Args a) {
         UpdateLocalMoney(a[0], windowsOf(a[1]), a[2].IsTruthy());
       })},
      {"GetServerMoney", MakeFunction([windowsOf](Args a) { GetServerMoney(windowsOf(a[0])); })},
      {"OpenUrl", MakeFunction([](Args a) {
         // Must pass false for `asked` and so cannot simply call OpenUrl, which passes true.
         OpenAddress(a[0].TextOr(), a[1].IsTruthy(), a[2].TextOr(), false);
       })},
      {"ConnectStandToEnd", MakeFunction(ConnectStandToEnd)},
      {"ConnectLivingWorld", MakeFunction([](Args a) { ConnectLivingWorld(a[0]); })},
      {"EnterAutoRoom", MakeFunction([](Args a) { EnterAutoRoom(a[0], a[1]); })},
      {"EnterAutoRoomSyncBlock", MakeFunction([](Args a) { EnterAutoRoomSyncBlock(a[0], a[1]); })},
      {"LoadWorldWithRemoteUrl",
       MakeFunction([](Args a) { LoadWorldWithRemoteUrl(a[0], a[1].TextOr(), a[2]); })},
      {"GetRoomPlayerCount", MakeFunction(GetRoomPlayerCount)},
      {"GetOwnerRoomPlayerType", MakeFunction(GetOwnerRoomPlayerType)},
      {"GetRoomPlayerCountByType",
       MakeFunction([integer](Args a) { return GetRoomPlayerCountByType(integer(a[0])); })},
      {"SetRoomPlayerType", MakeFunction([integer](Args a) { SetRoomPlayerType(integer(a[0])); })},
      {"ClearRoomPlayerData", MakeFunction(ClearRoomPlayerData)},
      {"AddCatchedNum", MakeFunction(AddCatchedNum)},
      {"AddCatchNum", MakeFunction(AddCatchNum)},
      {"GetCatchedNum", MakeFunction(GetCatchedNum)},
      {"GetCatchNum", MakeFunction(GetCatchNum)},
      {"GetCatchOtherPlayer",
       MakeFunction([](Args a) { return GetCatchOtherPlayer(a[0].ToNumber().value_or(0)); })},
      {"GetHouseInfo", MakeFunction(GetHouseInfo)},
      {"GetRename", MakeFunction(GetRename)},
      {"UnlockPet", MakeFunction([integer](Args a) { return UnlockPet(integer(a[0])); })},
      {"FollowPet", MakeFunction([integer](Args a) { return FollowPet(integer(a[0])); })},
      {"HasPet", MakeFunction([integer](Args a) { return HasPet(integer(a[0])); })},
      {"TheFollowPet", MakeFunction(TheFollowPet)},
      {"GetPetForage", MakeFunction(GetPetForage)},
      {"SaveTemporaryank", MakeFunction([](Args a) { return SaveTemporaryank(a[0], a[1]); })},
      {"GetTemporaryank", MakeFunction([](Args a) { return GetTemporaryank(a[0]); })},
      {"ChangeCamera", MakeFunction([](Args a) { ChangeCamera(a[0].IsTruthy()); })},
      {"GetTimeNow", MakeFunction([] { return GetTimeNow(); })},
      {"HandleLoadWorldWithRemoteUrl",
       MakeFunction([](Args a) { HandleLoadWorldWithRemoteUrl(a[0].TextOr()); })},
      {"OpenRankPage", MakeFunction([](Args a) { OpenRankPage(a[0], a[1]); })},
      {"ShowOnlineHall", MakeFunction(ShowOnlineHall)},
      {"OpenLivePage", MakeFunction(OpenLivePage)},
      {"ShowInvitePage", MakeFunction(ShowInvitePage)},
      {"CloseInvitePage", MakeFunction(CloseInvitePage)},
      {"ShowInviteSignPage", MakeFunction(ShowInviteSignPage)},
      {"OpenInviteBox", MakeFunction(OpenInviteBox)},
      {"UpdateSignIcon", MakeFunction([](Args a) { UpdateSignIcon(a[0].IsTruthy()); })},
      {"MiniChatToggle", MakeFunction([](Args a) { MiniChatToggle(a[0]); })},
      {"IsCanInteract", MakeFunction([](Args a) { IsCanInteract(a[0].IsTruthy()); })},
      {"ShowRewardDialog", MakeFunction([](Args a) { ShowRewardDialog(a); })},
  };
}

}  // namespace tovimar::lumiko::CommonFunc
