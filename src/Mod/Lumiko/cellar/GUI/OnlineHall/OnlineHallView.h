#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"

namespace tovimar::lumiko {

/// The online hall, where users find worlds that others made and join one as a room:
/// `Use<OnlineHallView>()`. One list request runs at a time.
class OnlineHallView {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/OnlineHall/OnlineHallView.html";

  /// "OnlineHallView.ShowPage" (`OnInit`, then `ShowPage`), while `owner` lives.
  static void Register(Lifetime& owner);

  void PageInit(const std::shared_ptr<host::Page>& page);
  void OnInit();
  void SwitchTab(const std::string& name);
  /// `clear` starts a new list; otherwise the answer's rooms go behind those listed.
  void GetRoomList(const Record& params, bool clear);
  /// The room at `index` of the list, from 1.
  void JoinRoom(std::size_t index);
  void RoomDetail(const Value& ugc_id, std::function<void()> cb);
  void ShowPage();
  void ClosePage();

  /// The category tabs; none, so every category shows under "0".
  List tabs;
  std::string curr_tab = "0";
  Record search_params;
  List room_list;
  Value pagination;
  bool requestLock = false;
  std::optional<AdaptWindow> popui;

 private:
  void Fill(host::Page& page) const;
  void Search(const std::string& keyword);
  void NextPage();
  bool Listed(const Value& room) const;
  /// The first page once more, for the worlds shared since it came: they go at the head.
  void FetchNewest();
  /// The counts of the rooms listed that a list of `params` holds, asked again until it comes.
  void ReadVisits(const Record& params);
  std::weak_ptr<host::Page> page_;
  /// A new list asked for while another request ran: sent when that one is answered, whose
  /// rooms then belong to an earlier query and are dropped.
  std::optional<Record> waiting_;
  /// A room's details are asked for before joining it: until they answer, a second press (of that
  /// room or another) would join twice and count a second visit.
  bool joining_ = false;
  /// Counts the hall's openings and its joins: a join's answer is followed only within the
  /// opening it was pressed in, while the hall is open for the account that pressed it.
  std::uint64_t joinSerial_ = 0;
  /// Whether the join numbered `serial`, pressed under `token`, is still wanted.
  bool JoinWanted(std::uint64_t serial, const std::string& token) const;
  /// The list's page that holds the room being joined.
  Record joiningPage_;
  api::WhenServiceBack visitsBack_;
  /// While the open hall says that its list did not come.
  api::AskWhileOpen listAgain_;
  /// Whether the last list asked for did not come.
  bool listMissing_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>();
};

}  // namespace tovimar::lumiko
