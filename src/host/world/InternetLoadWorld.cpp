/*
 * Turns a list row, a typed address or a name into an open world, and shows the page that lists
 * the worlds. Every download goes through the first LoadWorld, which decides between the copy on
 * disk and the network and then reports through one closure. GotoUrl wraps that with the download
 * page and a check of who is signed in. The page and EnterWorld share rows_ and selected_, so the
 * rows have to be set before their indexes are sent out.
 */
#include "host/world/InternetLoadWorld.h"

#include "engine/core/Fields.h"
#include "engine/fs/Files.h"
#include "engine/runtime/Time.h"
#include "host/core/Events.h"
#include "host/core/GameLogic.h"
#include "host/online/UserRecord.h"
#include "host/ui/MessageBox.h"
#include "host/ui/PageManager.h"
#include "host/world/CreateNewWorld.h"
#include "host/world/DownloadWorld.h"
#include "host/world/HomeWorld.h"
#include "host/world/LocalLoadWorld.h"
#include "host/world/WorldArchive.h"
#include "host/world/WorldCommon.h"
#include "host/world/WorldPaths.h"

namespace tovimar::host {
namespace {

// Also looks for an archive, because a download may have been turned into a package since and then
// no longer has the name it was saved under.
bool WorldExists(const fs::Path& path) { return fs::IsFolder(path) || FindWorldArchive(path); }

/// A world inside the data folder, by its path or by its name in the worlds folder.
std::optional<fs::Path> FindLocalWorld(std::string_view name) {
  // The prefix is optional, so the `remotefile` of a local row works here as well as a bare name.
  if (name.starts_with(RemoteWorld::kLocalScheme)) {
    name.remove_prefix(RemoteWorld::kLocalScheme.size());
  }
  const fs::Path data = NormalWorldPath(".");
  // The data folder is tried first, so when a name fits under both bases, the worlds folder loses.
  for (const fs::Path& base : {data, NormalWorldPath(kWorldsFolder)}) {
    const fs::Path path = NormalWorldPath(base / name);
    // The test is made on the joined and normalised path, not on the text given, so that ".."
    // segments are judged by where they lead.
    if (fs::IsInside(data, path) && (IsWorldFolder(path) || FindWorldArchive(path))) return path;
  }
  return std::nullopt;
}

List PageRows(const List& worlds) {
  List rows;
  for (const Value& world : worlds) {
    // A row without a usable `order` is dated from second 0, the start of 1970 in UTC.
    const std::tm saved = ToLocalTime(world["order"].ToInteger().value_or(0));
    // The size is read before the row is added, so the first row gets 0 + 1 = 1, the base that
    // OnSwitchWorld counts from.
    rows.emplace_back(Record{{"index", rows.size() + 1},
                             {"title", world["Title"]},
                             {"date", FormatTime("%Y-%m-%d %H:%M", saved)}});
  }
  return rows;
}

}  // namespace

void InternetLoadWorld::LoadWorld(const RemoteWorld& world, RefreshMode mode,
                                  LoadCallback callback) {
  const std::string file = world.GetLocalFileName();
  // The callback is asked first, and true from it ends the matter. Otherwise a success opens the
  // world and a failure shows the message, so a caller without a callback still gets an outcome.
  const auto finish = [file, callback = std::move(callback)](bool succeeded) {
    if (callback && callback(succeeded, file)) return;
    if (succeeded) return WorldCommon::OpenWorld(file);
    ShowMessageBox({.text = L("无法获取世界，请检查网络后重试")});
  };

  const bool hasCopy = WorldExists(file);
  // Never still downloads when there is no copy, and Force downloads even a pinned address.
  if (hasCopy && (mode == RefreshMode::Never || (mode == RefreshMode::Auto && world.IsPinned()))) {
    // Posted, not called, so that the callback runs after LoadWorld has returned, just as it does
    // after a download.
    return Post([finish] { finish(true); });
  }
  // With Auto and an older copy, a failed download gives false || true, and the copy is opened.
  // With Force the same failure is reported, although the copy exists.
  world.DownloadRemoteFile([finish, copyServes = hasCopy && mode == RefreshMode::Auto](bool done) {
    finish(done || copyServes);
  });
}

Result<> InternetLoadWorld::LoadWorld(const Value& row) {
  if (const std::string path = row["worldpath"].TextOr(); !path.empty()) {
    WorldCommon::OpenWorld(path);
    return {};
  }
  // A row with neither field, such as the empty value that EnterWorld passes, yields no address
  // and ends in the error below.
  const auto remote = RemoteWorld::LoadFromHref(row["remotefile"].TextOr());
  if (!remote) return Error{L("世界不存在")};
  // Success here means only that loading has begun; a failed download is reported later by the
  // message box.
  LoadWorld(*remote);
  return {};
}

Result<> InternetLoadWorld::GotoUrl(std::string_view text, std::function<void()> unavailable) {
  if (const auto remote = RemoteWorld::LoadFromHref(text); remote && !remote->IsLocal()) {
    // A mod that shows its own download page answers "close".
    if (ApplyFilters("show_custom_download_world", {true, text}) != Value("close"))
      Use<DownloadWorld>().ShowPage(text);
    // A world asked for by a user who has signed out since is not entered under the next one.
    LoadWorld(*remote, RefreshMode::Auto,
              [unavailable = std::move(unavailable), asker = Use<UserRecord>().lumikoToken](
                  bool succeeded, const std::string&) {
                Use<DownloadWorld>().Close();
                // The token was captured when the download began. If it differs now, `unavailable`
                // is called even after a successful download, and true keeps the world from
                // opening and the message from showing.
                if (Use<UserRecord>().lumikoToken != asker) {
                  if (unavailable) unavailable();
                  return true;
                }
                // False leaves the rest to LoadWorld: it opens the world, or shows its message
                // after `unavailable` has run.
                if (!succeeded && unavailable) unavailable();
                return false;
              });
    return {};
  }
  if (text == "home") return HomeWorld::Enter();

  const auto path = FindLocalWorld(text);
  if (!path) return Error{L("数据文件夹中没有世界 {}", text)};
  WorldCommon::OpenWorld(*path);
  return {};
}

void InternetLoadWorld::ShowPage() {
  if (IsClaimed("InternetLoadWorld.ShowPage", {true})) return;
  // The rows are rebuilt before the page gets them, so that the index it sends back refers to the
  // same rows_.
  ReloadLocalWorlds();
  PageParams params = PageParams::Centered("host/InternetLoadWorld.html", kPageName, 640, 480);
  params.enableEscKey = true;
  const auto page = host::ShowPage(std::move(params));
  page->SetValue("worlds", PageRows(rows_));
  page->On("enter", [this](Args arguments) {
    // An argument that is no index becomes 0, which EnterWorld treats as no row.
    OnSwitchWorld(FromValue<std::size_t>(arguments[0]).value_or(0));
    EnterWorld();
  });
  page->On("create", [] { CreateNewWorld::ShowPage(); });
  // Entering does not close the page itself; it closes when a world has loaded, so it stays after
  // a failure.
  page->WhileOpen().Keep(
      Use<Events>().AddEventListener(kWorldLoaded, [](const Value&) { ClosePage(kPageName); }));
}

void InternetLoadWorld::SetRows(List rows, std::string type) {
  // selected_ is kept, so it may point past the end of a shorter list until the next selection;
  // its users check the range.
  rows_ = std::move(rows);
  type_ds = std::move(type);
}

void InternetLoadWorld::ReloadLocalWorlds() {
  SetRows(ToValue(LocalLoadWorld::BuildLocalWorldList()).Items(), "local");
}

void InternetLoadWorld::EnterWorld() {
  const bool exists = selected_ >= 1 && selected_ <= rows_.size();
  // Indexes count from 1: with three rows, 3 reads rows_[2], while 0 and 4 pass an empty value and
  // lead to the error message.
  if (const auto entered = LoadWorld(exists ? rows_[selected_ - 1] : Value()); !entered) {
    ShowMessageBox({.text = entered.Message()});
  }
}

std::optional<std::string> InternetLoadWorld::GetPlayerNid() { return Use<UserRecord>().username; }

void InternetLoadWorld::ChangeNickName(std::string_view nickname) {
  if (const auto name = text::Trim(nickname); !name.empty()) Use<UserRecord>().nickName = name;
  changedName = false;
}

}  // namespace tovimar::host
