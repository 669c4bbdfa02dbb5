#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Window/AdaptWindow.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Value.h"
#include "engine/runtime/Timer.h"

namespace tovimar::lumiko::branch {

/// The style text of a row of the older line pages' table (1 to 26); empty for another number.
std::string GetHTMLStyle(int index);

/// The older line page, `Mod.Lumiko.Cellar.Gui.Branch`: `Use<Branch>()`.
class Branch {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/Branch/Branch.html";
  static constexpr char kGlobalPath[] = "Mod.Lumiko.Cellar.Gui.Branch";

  /// Offers the table to pages under its global path.
  void StaticInit(Lifetime& owner);
  /// The stored worlds list, or an empty one.
  Value GetWorlds() const;
  void Toggle();
  Value Table();

  List worlds;
};

/// A line as the older chooser keeps it.
struct BranchState {
  std::int64_t worldId = 0;
  std::string worldName;
  std::int64_t branchId = 0;
  std::int64_t playerNum = 0;
  std::int64_t maxPlayerNum = 0;
  std::optional<std::int64_t> serverId;
  std::string ip;
  std::string port;
  /// The copy's key, by which a move names it.
  std::string worldKey;
};

/// The older line chooser, `Mod.Lumiko.GUI.ChooseBranch`: `Use<ChooseBranch>()`. The servers
/// answer no "WorldInfo", so its lines are the copies of the current world in the servers' "Worlds"
/// list, numbered from 1 on each server, and a move names the copy by its world key.
class ChooseBranch {
 public:
  static constexpr char kPage[] = "Mod/Lumiko/cellar/GUI/Branch/ChooseBranch.html";

  static constexpr char kGlobalPath[] = "Mod.Lumiko.GUI.ChooseBranch";

  void StaticInit(Lifetime& owner);
  /// Offers the chooser to pages under its global path.
  void Share(Lifetime& owner);
  void OnWorldUnloaded() { ClearBranchData(); }
  void ClearBranchData();
  void GetServerData();
  std::optional<std::int64_t> GetServerId(std::string_view ip, std::string_view port,
                                          std::int64_t cluster) const;
  static std::string GetServerName(std::int64_t serverId);
  static std::int64_t GetCurrCluster();
  void DealBranchStateData();
  static std::string getBranchName(std::optional<std::int64_t> branchId,
                                   std::optional<std::int64_t> serverId);
  std::string getBranchNameByWorldKey(std::string_view worldKey) const;
  static std::string getCurrWorldName();

  void ShowPage(std::optional<bool> bShow = std::nullopt);
  /// The chooser's own name for the style text of a row.
  static std::string GetHTMLStyleStr(int index) { return GetHTMLStyle(index); }
  std::string GetBranchStateIconHTML(std::int64_t branchId, std::string_view ip,
                                     std::string_view port) const;
  void changeCurrBranch(std::string_view name);
  void changeBranch();

  struct Server {
    std::string ip, port;
    std::int64_t id = 0, type = 0, status = 0, cluster = 0;
    std::string name;
  };
  /// By cluster, then server id; absent until the first fetch.
  std::optional<std::map<std::int64_t, std::map<std::int64_t, Server>>> serverData;
  std::optional<BranchState> currBranchData;
  std::optional<std::vector<BranchState>> branchStateTable = std::vector<BranchState>{};
  std::int64_t currChooseBranch = 1;
  std::int64_t currChooseServer = 2;

 private:
  void FillPage();
  /// A line without a server id is chosen as server 0, as its control's name says.
  bool IsChosen(const BranchState& state) const;

  bool listening_ = false;
  bool fetchingServers_ = false;
  /// The last server list asked for did not come: the page says so instead of lines it cannot
  /// name, and asks again while it is open.
  bool serversMissing_ = false;
  api::WhenServiceBack serversAgain_;
  /// No server was linked at the last filling: the page says the lines cannot be had yet.
  bool unlinked_ = false;
  std::optional<AdaptWindow> ui;
  /// While the page is open: works the line data in once it has come.
  Timer waiting_;
};

}  // namespace tovimar::lumiko::branch
