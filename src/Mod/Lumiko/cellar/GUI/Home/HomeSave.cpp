#include "Mod/Lumiko/Atlas/Atlas.h"
#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/Home/HomeManage.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "Mod/Lumiko/util/cosv5/COS.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Digest.h"
#include "engine/fs/Files.h"
#include "engine/fs/Search.h"
#include "engine/fs/Zip.h"
#include "engine/gui/Painter.h"
#include "engine/gui/Screen.h"
#include "engine/gui/Textures.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "host/core/GameLogic.h"
#include "host/core/LocalData.h"
#include "host/core/Notices.h"
#include "host/online/AssetManifest.h"
#include "host/view/WorldView.h"
#include "host/world/DownloadWorld.h"
#include "host/world/WorldCommon.h"

// Saving the own home: the world is saved and packed beside its folder, a fresh screenshot is
// uploaded as the cover, and the archive is uploaded and registered as the home's new version.

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "HomeManage";
constexpr char kWorldPrefix[] = "/game/house_world/";
constexpr char kShotPrefix[] = "/game/house_world_snapshot/";
constexpr char kUploadFailed[] = "家园区世界上传失败";
constexpr char kDefaultDescription[] = "这个人很懒,什么都没有留下";
constexpr std::size_t kZipLevels = 6;
constexpr int kShotWidth = 256;
constexpr int kShotHeight = 168;
/// The design canvas on which the overlays are placed.
constexpr double kDesignWidth = 1920;
constexpr double kDesignHeight = 1080;

void Toast(std::string text, const char* color) {
  host::GameLogic::AddBBS({.text = std::move(text), .duration = 3s, .color = color});
}

std::string MonthFolder(std::string_view prefix) {
  return fmt::format("{}{}/", prefix, FormatTime("%Y-%m", ToLocalTime(UnixTime())));
}

/// The body that registers an uploaded file.
Record FileBody(const cosv5::PutResult& put, const std::string& localPath) {
  return {{"file_path", put.filePath},
          {"md5", put.fileMd5},
          {"file_name", fs::Path(localPath).filename().string()},
          {"file_extension", put.fileExt},
          {"file_size", put.fileSize}};
}

cosv5::COS* Client() { return cosv5::COS::GetSingleton(); }

/// An answer by which the service says no to the save itself, which it would say again: not a
/// sign-in that ran out, nor a service too slow or too busy to take it now.
bool IsRefusal(int status) {
  return status >= 400 && status < 500 && status != 401 && status != 408 && status != 429;
}

/// Names one save among all of a home's, so that an upload can tell whether the note that it
/// answers for is still its own: every save packs the same archive path.
std::string NewSaveId(std::int64_t revision) {
  return fmt::format("{}-{}-{}", revision, UnixTime(), Use<Random>().Uuid());
}

/// A sprite of the share atlas over the picture, at a rectangle of the design canvas.
/// `square` keeps the sprite square, its height scaled as its width is: the code to scan.
void DrawOverlay(gui::Painter& painter, std::string_view sprite, const gui::Rect& design,
                 bool square = false) {
  constexpr double kX = kShotWidth / kDesignWidth;
  constexpr double kY = kShotHeight / kDesignHeight;
  painter.DrawTexture(
      {design.x * kX, design.y * kY, design.width * kX, design.height * (square ? kX : kY)},
      atlas::GetIconUrl("share", sprite));
}

}  // namespace

std::string HomeManage::HomeShotPath(std::int64_t houseId) {
  const std::string folder = text::ReplaceAll(host::GetCurrentRedistFolder().string(), "\\", "/");
  return fmt::format("{}HomeShots/home{}.jpg", folder, houseId);
}

std::string HomeManage::WorldPath() {
  std::string path = text::ReplaceAll(host::GameLogic::GetWorldDirectory(), "\\", "/");
  while (path.ends_with('/')) path.pop_back();
  return path;
}

bool HomeManage::MakeNewZipPackage(const std::string& worldPath, const std::string& zipPath) {
  if (fs::Exists(zipPath)) {
    log::Info(kTag, "deleting the earlier archive {}", zipPath);
    if (auto removed = fs::RemoveFile(zipPath); !removed) {
      log::Error(kTag, "{}", removed.Message());
      return false;
    }
  }
  const std::string top = fs::Path(worldPath).filename().string();
  const auto entries = fs::Search(worldPath, {.depth = kZipLevels - 1});
  if (!entries) {
    log::Error(kTag, "{}", entries.Message());
    return false;
  }
  zip::Writer archive;
  archive.AddFolder(top + "/");
  for (const fs::Entry& entry : *entries) {
    const std::string name = top + "/" + text::ReplaceAll(entry.name, "\\", "/");
    if (entry.isFolder) {
      archive.AddFolder(name + "/");
    } else {
      archive.AddFile(name, entry.path);
    }
  }
  if (auto saved = archive.Save(zipPath); !saved) {
    log::Error(kTag, "the home could not be packed: {}", saved.Message());
    return false;
  }
  log::Info(kTag, "packed the home into {}", zipPath);
  return true;
}

void HomeManage::SaveHome(Value* data, SavedCallback onSaved) {
  ForgetFormerUser();
  if (!Use<SystemLumiko>().isHome) return Toast("这里不是你的家园", host::kNoticeRed);
  const std::string world = WorldPath();
  const std::string zipPath = world + ".zip";
  if (auto saved = Use<host::WorldCommon>().SaveWorld(); !saved) {
    log::Error(kTag, "the home could not be saved: {}", saved.Message());
  }
  const bool packed = MakeNewZipPackage(world, zipPath);
  if (packed) packedRevision_ = Use<host::WorldCommon>().GetRevision();

  Value options = data && data->IsRecord() ? *data : Value(Record{});
  if (options["description"].IsNil()) options.Set("description", kDefaultDescription);
  if (options["is_open"].IsNil()) options.Set("is_open", 0);
  if (data) *data = options;
  if (MayJoinContest() && isJoin) options.Set(kContestField, true);
  houseOptions_ = Record{{"description", options["description"]}, {"is_open", options["is_open"]}};

  if (packed) {
    // Until the service has registered it, this archive is the only copy of the save.
    options.Set(kSaveIdField, NewSaveId(*packedRevision_));
    NoteSave(OwnerId(), options, zipPath);
  }
  if (!packed) {
    Toast(kUploadFailed, host::kNoticeGreen);
  } else if (options["lastshotcut"].IsTruthy()) {
    UploadHomeWorld(zipPath, options, std::move(onSaved));
  } else {
    // A cover that cannot be uploaded keeps the one known; the home itself is uploaded still.
    UpLoadHomeShot(
        [this, zipPath, options, onSaved = std::move(onSaved)](const std::string& told) {
          UploadHomeWorld(zipPath, options, onSaved, told);
        },
        false);
  }
  ChangeGameMode();
}

void HomeManage::KeepOwnHomeWork() {
  ForgetFormerUser();
  host::WorldCommon& loaded = Use<host::WorldCommon>();
  if (!Use<SystemLumiko>().isHome || !packedRevision_ || loaded.GetWorldDirectory().empty()) return;
  if (loaded.IsModified() && !loaded.IsReadOnly()) {
    if (auto saved = loaded.SaveWorld(); !saved) {
      log::Error(kTag, "the home could not be saved on leaving: {}", saved.Message());
      return Toast("家园保存失败", host::kNoticeRed);
    }
  }
  if (loaded.GetRevision() == *packedRevision_) return;
  const std::string world = WorldPath();
  const std::string zipPath = world + ".zip";
  if (!MakeNewZipPackage(world, zipPath)) return Toast("家园保存失败", host::kNoticeRed);
  packedRevision_ = loaded.GetRevision();
  Value options = houseOptions_.IsRecord() ? houseOptions_ : Value(Record{});
  if (options["description"].IsNil()) options.Set("description", kDefaultDescription);
  if (options["is_open"].IsNil()) options.Set("is_open", 0);
  options.Set("lastshotcut", true);
  options.Set(kSaveIdField, NewSaveId(*packedRevision_));
  NoteSave(packedOwner_, options, zipPath);
  log::Info(kTag, "kept the home built since its last save in {}", zipPath);
  // Another account signed in meanwhile: the owner's next entry sends it.
  if (OwnerId() == packedOwner_) UploadHomeWorld(zipPath, options, {});
}

void HomeManage::NoteSave(const std::string& owner, Value options, const std::string& archive) {
  auto& local = Use<host::LocalData>();
  options.Set("archive", archive);
  if (baseFile_) {
    options.Set(kBaseField, *baseFile_);
    const auto packed = fs::ReadFile(archive);
    if (packed) options.Set(kMd5Field, digest::Md5(*packed));
    // An earlier save from the same archive that got no answer may have got in: the service's
    // archive is then this machine's own, which this save carries on from.
    const Value earlier = local.LoadLocalData(UnsentSaveKey(owner));
    if (earlier[kBaseField] == options[kBaseField] && !earlier[kRefusedField].IsTruthy()) {
      List sent = earlier[kSentField].Items();
      if (earlier[kMd5Field].IsString()) sent.push_back(earlier[kMd5Field]);
      options.Set(kSentField, std::move(sent));
    }
  }
  local.SaveLocalData(UnsentSaveKey(owner), std::move(options));
}

bool HomeManage::StillToSend(const Value& noted, const Value& file) {
  if (!noted[kBaseField].IsNumber()) return true;
  if (file["id"].ToInteger().value_or(0) == noted[kBaseField].ToInteger()) return true;
  const Value& md5 = file["md5"];
  return !md5.IsNil() && md5 != noted[kMd5Field] &&
         std::ranges::find(noted[kSentField].Items(), md5) != noted[kSentField].Items().end();
}

bool HomeManage::IsNotedSave(const std::string& owner, const Value& saveId) {
  const Value noted = Use<host::LocalData>().LoadLocalData(UnsentSaveKey(owner));
  return noted.IsRecord() && noted[kSaveIdField] == saveId;
}

void HomeManage::UploadHomeWorld(const std::string& zipfile, const Value& data,
                                 SavedCallback onSaved, std::string told) {
  // A resend that no press asked for shows no progress and tells no failure: the child was told
  // of the first.
  Upload(zipfile, data, std::move(onSaved), std::move(told), api::AskedByNoOne());
}

void HomeManage::Upload(const std::string& zipfile, const Value& data, SavedCallback onSaved,
                        std::string told, bool quiet) {
  // The home is its owner's: after a change of account it waits, noted, for him to come back.
  const std::string owner = OwnerId();
  // The save that this upload carries. A later save notes itself in its place and sends its own
  // archive; this one then neither registers an older home over it nor clears its note.
  const Value saveId = data[kSaveIdField];
  if (!IsNotedSave(owner, saveId)) return;
  // The cover uploaded just before is the home's, unless the caller chose one; a cover that
  // another account uploaded before this owner signed in again is not his.
  ForgetFormerUser();
  const Value cover = data["cover_file_id"].IsNil() ? lastShotId_ : data["cover_file_id"];
  cosv5::COS* client = Client();
  if (!client) return ResendWhenBack();
  std::optional<std::uint64_t> progress;
  if (!quiet) {
    auto& page = Use<host::DownloadWorld>();
    progress = page.ShowPage("");
    page.SetTitle("正在上传");
    page.UpdateProgressText("正在上传家园区世界, 请稍后...");
  }
  // A page shown since for a later wait is that one's, and stays.
  const auto close = [progress] {
    if (progress) Use<host::DownloadWorld>().CloseShown(*progress);
  };
  // Counted until its last answer, whichever it is.
  struct InFlight {
    explicit InFlight(std::shared_ptr<int> uploads) : count(std::move(uploads)) { ++*count; }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;
    ~InFlight() { --*count; }
    std::shared_ptr<int> count;
  };
  auto flight = std::make_shared<InFlight>(uploads_);
  client->PutObject(
      {.FilePath = zipfile, .Prefix = MonthFolder(kWorldPrefix)},
      [this, zipfile, data, owner, saveId, cover, quiet, close, flight,
       onSaved = std::move(onSaved),
       told = std::move(told)](const cosv5::PutResult& put, const cosv5::CosResponse& response) {
        if (OwnerId() != owner) {
          close();
          return log::Warn(kTag, "the home's owner has signed out; it stays noted");
        }
        if (response.status != 200) {
          close();
          log::Warn(kTag, "the home archive was not stored: {}", response.status);
          ResendWhenBack();
          if (quiet || told == kUploadFailed) return;
          return Toast(kUploadFailed, host::kNoticeGreen);
        }
        if (!IsNotedSave(owner, saveId)) {
          close();
          return log::Info(kTag, "a later save of the home replaces {}", zipfile);
        }
        Record body = FileBody(put, zipfile);
        body.Set("description", data["description"]);
        body.Set("is_open", data["is_open"]);
        body.Set("cover_file_id", cover);
        if ((MayJoinContest() && isJoin) || data[kContestField].IsTruthy()) {
          body.Set("activity_id", 1);
        }
        api::Send(
            {.method = "POST", .url = "/house/mime2", .data = std::move(body), .quiet = quiet},
            [this, onSaved, owner, saveId, quiet, close, flight](const api::Response& answer) {
              close();
              if (answer.status != 200) {
                if (IsRefusal(answer.status) && IsNotedSave(owner, saveId)) {
                  auto& local = Use<host::LocalData>();
                  Value noted = local.LoadLocalData(UnsentSaveKey(owner));
                  noted.Set(kRefusedField, true);
                  local.SaveLocalData(UnsentSaveKey(owner), noted);
                } else {
                  ResendWhenBack();
                }
                // Another account has signed in meanwhile: the save is his, and waits for him.
                if (quiet || OwnerId() != owner) return;
                return api::ToastFailure("更新家园区版本失败", host::kNoticeGreen);
              }
              if (IsNotedSave(owner, saveId)) {
                Use<host::LocalData>().SaveLocalData(UnsentSaveKey(owner), {});
              }
              // Another account has signed in meanwhile: the pages and notices are hers now, and
              // his home's record is none of her home's.
              if (OwnerId() != owner) return;
              // The next save carries on from this one.
              if (const auto file = answer.data["data"]["file"]["id"].ToInteger()) baseFile_ = file;
              if (onSaved) onSaved(answer.data["data"]);
              Toast("家园世界上传成功", host::kNoticeGreen);
            });
      });
}

void HomeManage::ResendWhenBack() {
  if (!resend_.IsActive()) resend_.Start([this] { ResendNotedSave(); }, 30s);
}

void HomeManage::ResendNotedSave() {
  const Value noted = Use<host::LocalData>().LoadLocalData(UnsentSaveKey());
  const std::string archive = noted["archive"].TextOr();
  if (!noted.IsRecord() || noted[kRefusedField].IsTruthy() || !fs::IsFile(archive)) {
    return resend_.Stop();
  }
  if (*uploads_ > 0 || *checking_) return;
  if (!noted[kBaseField].IsNumber()) {
    log::Info(kTag, "sending the home save in {} again", archive);
    return UploadHomeWorld(archive, noted, {});
  }
  // The service is asked first what it holds: the save may have got in, or one from elsewhere
  // after it.
  // Asking until its answer, or until the request is dropped without one.
  *checking_ = true;
  const std::shared_ptr<bool> asking(checking_.get(), [flag = checking_](bool*) { *flag = false; });
  const std::string owner = OwnerId();
  api::Send({.url = "/house-info/my", .quiet = true},
            [this, owner, asking, saveId = noted[kSaveIdField]](const api::Response& answer) {
              *asking = false;
              // Not answered: the next sign of the service, or the timer, asks again.
              if (!answer.Succeeded() || OwnerId() != owner || !IsNotedSave(owner, saveId)) return;
              const Value again = Use<host::LocalData>().LoadLocalData(UnsentSaveKey(owner));
              const Value& file = answer.data["data"]["file"];
              if (again[kMd5Field].IsString() && file["md5"] == again[kMd5Field]) {
                log::Info(kTag, "the home save in {} got in", again["archive"].TextOr());
                Use<host::LocalData>().SaveLocalData(UnsentSaveKey(owner), {});
                baseFile_ = file["id"].ToInteger();
                Toast("家园世界上传成功", host::kNoticeGreen);
                return resend_.Stop();
              }
              if (!StillToSend(again, file)) {
                log::Info(kTag, "the service holds a later home than {}; it is not sent",
                          again["archive"].TextOr());
                Use<host::LocalData>().SaveLocalData(UnsentSaveKey(owner), {});
                return resend_.Stop();
              }
              log::Info(kTag, "sending the home save in {} again", again["archive"].TextOr());
              Upload(again["archive"].TextOr(), again, {}, {}, true);
            });
}

std::optional<std::string> HomeManage::GetHomeShot() {
  ForgetFormerUser();
  if (!currHouseId_) return std::nullopt;
  const std::string path = HomeShotPath(*currHouseId_);
  gui::Image picture = Use<host::WorldView>().TakeScreenShot({kShotWidth, kShotHeight});
  if (!picture.IsEmpty()) {
    gui::Painter painter(picture);
    // The pen tints pictures: white leaves the sprites as they are.
    painter.SetPen(gui::kWhite);
    // As a screen of the design's size shows them, squeezed with the picture.
    DrawOverlay(painter, "share_2wei_home.png", {1480, 640, 400, 400}, true);
    DrawOverlay(painter, "share_logo.png", {50, 50, 237, 98});
  }
  if (picture.IsEmpty() || !picture.Save(path) || !fs::Exists(path)) {
    Toast("截图失败", host::kNoticeRed);
    return std::nullopt;
  }
  Use<gui::Textures>().Forget(path);
  Use<gui::Screen>().Invalidate();
  lastHomeShotPath_ = path;
  return path;
}

void HomeManage::UpLoadHomeShot(std::function<void(const std::string& told)> then,
                                bool onlyAfterSuccess) {
  ForgetFormerUser();
  // A registration that failed has its notice in place of the request's own.
  const auto failed = [then, onlyAfterSuccess](const std::string& text, bool request = false) {
    if (request) {
      api::ToastFailure(text, host::kNoticeGreen);
    } else {
      Toast(text, host::kNoticeGreen);
    }
    if (then && !onlyAfterSuccess) then(text);
  };
  cosv5::COS* client = Client();
  // The save that goes on after the cover waits for the service instead.
  if (!client) {
    if (then && !onlyAfterSuccess) ResendWhenBack();
    return;
  }
  std::string path = lastHomeShotPath_;
  if (path.empty()) path = HomeShotPath(GetMineHouseId().value_or(0));
  if (!fs::IsFile(path)) return failed("没有找到该玩家的家园截图");
  auto& page = Use<host::DownloadWorld>();
  const std::uint64_t progress = page.ShowPage("");
  page.SetTitle("正在上传");
  page.UpdateProgressText("正在上传家园截图, 请稍后...");
  // The picture is the home of who is signed in now: after a change of account it is neither
  // registered under the next one nor her cover, and its save waits, noted, for its owner.
  const std::string owner = OwnerId();
  client->PutObject(
      {.FilePath = path, .Prefix = MonthFolder(kShotPrefix)},
      [this, path, then, failed, onlyAfterSuccess, owner, progress](
          const cosv5::PutResult& put, const cosv5::CosResponse& response) {
        // A page shown since for a later wait is that one's, and stays.
        const auto close = [progress] { Use<host::DownloadWorld>().CloseShown(progress); };
        if (OwnerId() != owner) return close();
        if (response.status != 200) {
          close();
          log::Warn(kTag, "the home screenshot was not stored: {}", response.status);
          return failed(kUploadFailed);
        }
        api::Send(
            {.method = "POST", .url = "/house/mime-img", .data = FileBody(put, path)},
            [this, then, failed, onlyAfterSuccess, owner, close](const api::Response& answer) {
              close();
              if (OwnerId() != owner) return;
              if (answer.status != 200) return failed("家园截图上传失败", true);
              const Value& data = answer.data["data"];
              if (data.IsNil()) {
                if (then && !onlyAfterSuccess) then({});
                return;
              }
              lastShotUrl_ = data["cover_file"]["file_url"].TextOr();
              lastShotId_ = data["cover_file"]["id"];
              Toast("家园截图上传成功", host::kNoticeGreen);
              if (then) then({});
            });
      });
}

}  // namespace tovimar::lumiko
