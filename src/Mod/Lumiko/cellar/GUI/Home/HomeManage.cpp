#include "Mod/Lumiko/cellar/GUI/Home/HomeManage.h"

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeRewards.h"
#include "Mod/Lumiko/cellar/GUI/Home/LumikoQuickSelectBar.h"
#include "Mod/Lumiko/service/FileDownloader/FileDownloader.h"
#include "Mod/Lumiko/store/Keys.h"
#include "Mod/Lumiko/store/Store.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/fs/Files.h"
#include "engine/fs/Paths.h"
#include "engine/fs/Zip.h"
#include "host/core/CommandManager.h"
#include "host/core/Events.h"
#include "host/core/Filters.h"
#include "host/core/GameLogic.h"
#include "host/core/GameMode.h"
#include "host/core/LocalData.h"
#include "host/core/Notices.h"
#include "host/ui/MessageBox.h"
#include "host/world/DownloadWorld.h"
#include "host/world/Game.h"
#include "host/world/InternetLoadWorld.h"
#include "host/world/RemoteWorld.h"
#include "host/world/WorldCommon.h"
#include "host/world/WorldPaths.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "HomeManage";
constexpr char kHomesFolder[] = "worlds/ViduvaVover/";
/// As many entries as a home archive may hold.
constexpr std::size_t kMaxEntries = 10'000;

void Toast(std::string text, const char* color) {
  host::GameLogic::AddBBS({.text = std::move(text), .duration = 3s, .color = color});
}

/// Tells why a lookup failed: the service's message, or that the user has no home. A lookup that
/// got no answer knows nothing of the home, which is not called missing: the request has told the
/// child that the service did not answer.
void LookupFailed(const api::Response& response) {
  std::string message = response.data["message"].TextOr();
  if (message.empty() && response.status == 0) return;
  Toast(message.empty() ? "该用户没有家园" : std::move(message), host::kNoticeRed);
}

std::string UserId() { return Use<Store>().Get(keys::kUserId).ToText().value_or(""); }

bool IsStaff() { return Use<Store>().Get(keys::kUserInfo)["is_employee"].AsInteger() == 1; }

/// The first segment of an archive's entry name, "\" counting as "/".
std::string FirstSegment(std::string_view name) {
  const std::size_t end = name.find_first_of("/\\");
  return std::string(name.substr(0, end));
}

bool HasWorldConfig(const zip::Reader& archive) {
  return std::ranges::any_of(archive.Entries(), [](const zip::Entry& entry) {
    return !entry.isFolder &&
           fs::Path(text::ReplaceAll(entry.name, "\\", "/")).filename() == host::kWorldConfigFile;
  });
}

}  // namespace

void HomeManage::OnInit() {
  if (std::exchange(connected_, true)) return;
  auto& events = Use<host::Events>();
  connections_.Keep(
      events.AddEventListener(host::kWorldLoaded, [this](const Value&) { OnWorldLoaded(); }));
  connections_.Keep(
      events.AddEventListener(host::kWorldUnloaded, [this](const Value&) { OnWorldUnloaded(); }));
  connections_.Keep(Use<host::GameMode>().changed.Connect(
      [this] { OnGameModeChanged(Use<host::GameMode>().GetMode()); }));
  RegisterCommand();
}

void HomeManage::RegisterCommand() {
  connections_.Keep(Use<host::CommandManager>().Register(
      {.name = "loadBrindleHouse",
       .quickRef = "/loadBrindleHouse [houseId]",
       .desc = "进入指定澜苔用户的家园\nhouseId 为澜苔乡用户的家园 houseId",
       .modeDeny = "",
       .handler = [this](const host::CommandCall& call) -> Result<> {
         const auto id = text::ParseInteger(text::Trim(call.text));
         if (!id || *id <= 0) return {};
         SystemLumiko& lumiko = Use<SystemLumiko>();
         lumiko.isRUZConnecting = false;
         lumiko.RUZConnected = false;
         GetHomeWorld(*id);
         return {};
       }}));
}

bool HomeManage::IsMyHome() const { return Use<SystemLumiko>().IsMyHome(); }

bool HomeManage::IsUserHome() const { return Use<SystemLumiko>().IsUserHome(); }

void HomeManage::ForgetFormerUser() {
  const std::string user = UserId();
  if (user == owner_) return;
  owner_ = user;
  mineHouseId_.reset();
  lastHomeShotPath_.clear();
  lastShotUrl_.clear();
  lastShotId_ = Value();
}

std::optional<std::int64_t> HomeManage::GetMineHouseId() {
  ForgetFormerUser();
  if (!mineHouseId_) {
    const Value& info = Use<Store>().Get(keys::kUserInfo);
    mineHouseId_ = info["user_house"]["user_house_id"].ToInteger();
  }
  return mineHouseId_;
}

std::string HomeManage::HomeFolder() { return fmt::format("{}{}Home/", kHomesFolder, UserId()); }

bool HomeManage::GetHomeWorld(std::optional<std::int64_t> houseId) {
  DropFormerUsersEntry();
  SystemLumiko& lumiko = Use<SystemLumiko>();
  if (lumiko.isLoadingHome || lumiko.isLoadingUserHome) return false;
  const std::optional<std::int64_t> mine = GetMineHouseId();
  currHouseId_ = houseId ? houseId : mine;
  loadingFor_ = OwnerId();
  ++entry_;
  if (!houseId || currHouseId_ == mine) {
    lumiko.isLoadingHome = true;
    EnterOwnHome();
  } else {
    lumiko.isLoadingUserHome = true;
    EnterOtherHome();
  }
  return true;
}

void HomeManage::SignedOut() {
  ++entry_;
  Reset();
}

void HomeManage::DropFormerUsersEntry() {
  SystemLumiko& lumiko = Use<SystemLumiko>();
  if (!lumiko.isLoadingHome && !lumiko.isLoadingUserHome) return;
  if (loadingFor_ == OwnerId()) return;
  log::Info(kTag, "the home of a former user is not this world");
  Reset();
  lumiko.loadedHouse.reset();
}

void HomeManage::Reset() {
  currHouseId_.reset();
  SystemLumiko& lumiko = Use<SystemLumiko>();
  lumiko.isLoadingHome = false;
  lumiko.isLoadingUserHome = false;
}

std::string HomeManage::WorldAddress(const Value& data) {
  std::string address = data["file"]["file_url"].TextOr();
  if (address.empty()) address = data["default_house"]["upload_file"]["file_url"].TextOr();
  return address;
}

void HomeManage::EnterOwnHome() {
  // Whose home is asked for: an answer that comes after another account has signed in would put
  // that home into hers.
  const std::string asker = OwnerId();
  const std::uint64_t entry = entry_;
  api::Send({.url = "/house-info/my"}, [this, asker, entry](const api::Response& response) {
    if (OwnerId() != asker || entry != entry_) {
      return log::Info(kTag, "the home of a former session is not entered");
    }
    if (!response.Succeeded()) {
      LookupFailed(response);
      return Reset();
    }
    const Value& data = response.data["data"];
    const std::string address = WorldAddress(data);
    if (address.empty()) {
      Toast("获取家园失败", host::kNoticeRed);
      return Reset();
    }
    // Entered again from itself: the work is kept before the home's folder is replaced.
    KeepOwnHomeWork();
    houseOptions_ = Record{{"description", data["description"]}, {"is_open", data["is_open"]}};
    const std::optional<std::int64_t> id = data["id"].ToInteger();
    if (!currHouseId_) currHouseId_ = id;
    if (!mineHouseId_) mineHouseId_ = id;
    Use<SystemLumiko>().loadedHouse = LoadedHouse{.id = currHouseId_.value_or(0)};
    // The service's archive is older than a save that was cut off on its way there, unless that
    // save got in after all or a save from elsewhere came after it.
    const Value unsent = Use<host::LocalData>().LoadLocalData(UnsentSaveKey());
    if (!unsent.IsNil() && !StillToSend(unsent, data["file"])) {
      log::Info(kTag, "the service holds a later home than {}", unsent["archive"].TextOr());
      Use<host::LocalData>().SaveLocalData(UnsentSaveKey(), {});
    }
    baseFile_ = data["file"]["id"].ToInteger().value_or(0);
    if (EnterUnsentSave(Use<host::LocalData>().LoadLocalData(UnsentSaveKey()))) return;
    const std::uint64_t progress = Use<host::DownloadWorld>().ShowPage(address);
    FileDownloader().Init({.text = "家园世界",
                           .url = address,
                           .localFile = kDownloadFolder,
                           .cachePolicy = "access plus 0 mins",
                           .bAutoDeleteCacheFile = true},
                          [this, asker, entry, progress](const Result<std::string>& file) {
                            // A page shown since for a later download is that one's, and stays.
                            Use<host::DownloadWorld>().CloseShown(progress);
                            if (OwnerId() != asker || entry != entry_) {
                              return log::Info(kTag, "the home of a former session is not entered");
                            }
                            if (!file) return Reset();
                            OnOwnHomeDownloaded(*file);
                          });
  });
}

void HomeManage::RefuseArchive(const std::string& path, std::string_view why) {
  log::Warn(kTag, "the home archive {} is not sound: {}", path, why);
  host::ShowMessageBox({.text = "世界文件异常，请重新下载"});
  if (auto removed = fs::RemoveFile(path); !removed) log::Warn(kTag, "{}", removed.Message());
  Reset();
}

void HomeManage::OnOwnHomeDownloaded(const std::string& localPath) {
  {
    const auto archive = zip::Reader::Open(localPath);
    if (!archive || !HasWorldConfig(*archive)) {
      return RefuseArchive(localPath, "it holds no worldconfig.txt");
    }
  }
  host::ApplyFilters("TaskSystemList", {Record{{"type", "home"}}});
  const std::optional<std::string> world = UnZipWorldFile(localPath);
  if (!world) return;
  Use<host::Game>().Start(*world);
}

std::string HomeManage::UnsentSaveKey(const std::string& owner) {
  return fmt::format("HomeUnsentSave{}", owner);
}

std::string HomeManage::UnsentSaveKey() { return UnsentSaveKey(UserId()); }

std::string HomeManage::OwnerId() { return UserId(); }

bool HomeManage::EnterUnsentSave(const Value& unsent) {
  const std::string archivePath = unsent["archive"].TextOr();
  if (archivePath.empty()) return false;
  {
    const auto archive = zip::Reader::Open(archivePath);
    if (!archive || !HasWorldConfig(*archive)) {
      log::Warn(kTag, "the unsent home save {} is gone", archivePath);
      Use<host::LocalData>().SaveLocalData(UnsentSaveKey(), {});
      return false;
    }
  }
  log::Info(kTag, "entering the home from {}, which the service has not registered", archivePath);
  // What that save chose is newer than what the service holds, unless it refused it.
  if (!unsent[kRefusedField].IsTruthy()) {
    houseOptions_ = Record{{"description", unsent["description"]}, {"is_open", unsent["is_open"]}};
  }
  host::ApplyFilters("TaskSystemList", {Record{{"type", "home"}}});
  const std::optional<std::string> world = UnZipWorldFile(archivePath);
  if (!world) return true;
  Use<host::Game>().Start(*world);
  if (unsent[kRefusedField].IsTruthy()) {
    log::Info(kTag, "the service refused {}; it waits for the next save", archivePath);
  } else if (*uploads_ > 0) {
    // Kept just now on entering again, and on its way: that upload answers for it.
    ResendWhenBack();
  } else {
    UploadHomeWorld(archivePath, unsent, {});
  }
  return true;
}

std::optional<std::string> HomeManage::UnZipWorldFile(const std::string& worldZipPath) {
  const auto archive = zip::Reader::Open(worldZipPath);
  if (!archive || archive->Entries().empty()) {
    RefuseArchive(worldZipPath, "it cannot be read");
    return std::nullopt;
  }
  if (archive->Entries().size() > kMaxEntries) {
    RefuseArchive(worldZipPath, "it holds too many entries");
    return std::nullopt;
  }
  // Only the first segment names the world's folder: a longer name would delete more than it.
  const std::string name = FirstSegment(archive->Entries().front().name);
  const std::string home = HomeFolder();
  const auto folder = fs::Confine(home, name);
  if (name.empty() || name == "." || name == ".." || !folder) {
    RefuseArchive(worldZipPath, fmt::format("its top folder \"{}\" is no folder name", name));
    return std::nullopt;
  }
  // The home that is there stays until the archive is known to unpack inside the home folder.
  if (auto sound = archive->Check(home, {.maxEntries = kMaxEntries}); !sound) {
    RefuseArchive(worldZipPath, sound.Message());
    return std::nullopt;
  }
  if (auto made = fs::CreateFolder(home); !made) {
    RefuseArchive(worldZipPath, made.Message());
    return std::nullopt;
  }
  if (fs::Exists(*folder)) {
    if (auto removed = fs::RemoveFolder(*folder); !removed) {
      RefuseArchive(worldZipPath, removed.Message());
      return std::nullopt;
    }
  }
  if (auto unpacked = archive->ExtractTo(home, {.maxEntries = kMaxEntries}); !unpacked) {
    RefuseArchive(worldZipPath, unpacked.Message());
    return std::nullopt;
  }
  return home + name;
}

void HomeManage::EnterOtherHome() {
  // Who visits: an answer that comes after another account has signed in would lead her there.
  const std::string asker = OwnerId();
  api::Send({.url = "/house-info/other",
             .query = Record{{"user_house_id", fmt::format("{}", currHouseId_.value_or(0))}}},
            [this, asker, entry = entry_](const api::Response& response) {
              if (OwnerId() != asker || entry != entry_) {
                return log::Info(kTag, "a visit of a former session goes nowhere");
              }
              if (!response.Succeeded()) {
                LookupFailed(response);
                return Reset();
              }
              const std::string address = WorldAddress(response.data["data"]);
              const auto world = host::RemoteWorld::LoadFromHref(address);
              if (!world) {
                Toast("获取家园失败", host::kNoticeRed);
                return Reset();
              }
              Use<SystemLumiko>().loadedHouse = LoadedHouse{.id = currHouseId_.value_or(0)};
              const std::uint64_t progress = Use<host::DownloadWorld>().ShowPage(address);
              host::InternetLoadWorld::LoadWorld(
                  *world, host::RefreshMode::Auto,
                  [this, asker, entry, progress](bool succeeded, const std::string& localPath) {
                    // A page shown since for a later download is that one's, and stays.
                    Use<host::DownloadWorld>().CloseShown(progress);
                    // A sign-out since, even of this very account, ended the visit.
                    if (OwnerId() != asker || entry != entry_) {
                      log::Info(kTag, "a visit of a former session goes nowhere");
                      return true;
                    }
                    if (!succeeded) {
                      Reset();
                    } else {
                      log::Info(kTag, "another user's home is in {}", localPath);
                    }
                    return false;
                  });
            });
}

void HomeManage::OnWorldLoaded() {
  // A home set off for before another account signed in: the world that loads now (her hall) is
  // no home, and the home's answer is dropped when it comes.
  DropFormerUsersEntry();
  SystemLumiko& lumiko = Use<SystemLumiko>();
  if (lumiko.isLoadingHome) {
    GetTasksStatus();
    lumiko.isHome = true;
    packedRevision_ = Use<host::WorldCommon>().GetRevision();
    packedOwner_ = UserId();
    host::GameLogic::RunCommand("/mode game");
  } else {
    lumiko.isHome = false;
  }
  if (lumiko.isLoadingUserHome) {
    lumiko.isUserHome = true;
    host::GameLogic::RunCommand("/mode game");
  } else {
    lumiko.isUserHome = false;
  }
  lumiko.isLoadingHome = false;
  lumiko.isLoadingUserHome = false;
}

void HomeManage::OnWorldUnloaded() {
  DropFormerUsersEntry();
  SystemLumiko& lumiko = Use<SystemLumiko>();
  // Whatever road leaves the own home, what was built stays. Entering it again has kept the
  // work already, and its folder is the new one now.
  if (!lumiko.isLoadingHome) KeepOwnHomeWork();
  packedRevision_.reset();
  Use<HomeRewards>().CloseMainPage();
  if (lumiko.isLoadingHome || lumiko.isLoadingUserHome) {
    lumiko.Coursewares = Value();
    log::Info(kTag, "leaving a world for a home");
  } else {
    currHouseId_.reset();
    lumiko.loadedHouse.reset();
    Use<LumikoQuickSelectBar>().ShowPage(false);
  }
}

void HomeManage::OnGameModeChanged(std::string_view mode) {
  const SystemLumiko& lumiko = Use<SystemLumiko>();
  if (lumiko.IsUserHome() && mode == host::GameMode::kEditor && !IsStaff()) {
    host::GameLogic::RunCommand("/mode game");
  }
  // The own home's bar takes the place of the host's while its owner builds; it hides itself.
  // `isHome` still holds while the next world loads, and its mode comes first: the house is gone.
  const bool building = lumiko.isHome && lumiko.loadedHouse && mode == host::GameMode::kEditor;
  auto& bar = Use<LumikoQuickSelectBar>();
  if (building && !bar.IsOpen()) bar.ShowPage(true);
  // Building in the own home counts toward its rewards; nothing else does.
  if (building) {
    Use<HomeRewards>().GetRewardInfo();
  } else if (mode != host::GameMode::kEditor) {
    Use<HomeRewards>().CloseMainPage();
  }
}

void HomeManage::ChangeGameMode() {
  if (Use<host::GameMode>().IsEditor()) {
    host::GameLogic::RunCommand("/mode game");
  } else {
    host::GameLogic::RunCommand("/mode edit");
    Toast("已经进入编辑模式，可以开始编辑家园", host::kNoticeGreen);
  }
}

void HomeManage::GetTasksStatus() {
  api::Send({.url = "/new-year-tasks"}, [this](const api::Response& response) {
    // The tasks of a child who has signed out since are not the next one's.
    if (!api::ForTheSignedInUser(response)) return;
    if (!response.Succeeded()) {
      return host::GameLogic::AddBBS(
          {.text = response.data["message"].TextOr(), .duration = 3s, .color = host::kNoticeRed});
    }
    hasFinished = response.data["data"]["task_index"].ToText().value_or("");
  });
}

}  // namespace tovimar::lumiko
