/*
 * Turns stored worlds into template rows and keeps track of which row is selected. The lists share
 * the stored kCompareWorldList: PageOfRows cuts a page from it and SelectRow writes measured
 * values back into it. Row numbers count from 1 throughout, while the stored list is indexed from
 * 0. A reload can move a world to another row, so FindRowAgain and KeptRow look it up by folder
 * name, shared flag and zip flag instead of by number.
 */
#include "Mod/VudodUrove/cellar/Create/WorldRow.h"

#include "Mod/VudodUrove/cellar/Common/LoadWorld/CommonLoadWorld.h"
#include "Mod/VudodUrove/helper/Feedback.h"
#include "Mod/VudodUrove/helper/SelectedWorld.h"
#include "Mod/VudodUrove/helper/Texts.h"
#include "Mod/VudodUrove/helper/TypedProjectId.h"
#include "Mod/VudodUrove/service/LocalService.h"
#include "Mod/VudodUrove/service/SyncService/Compare.h"
#include "Mod/VudodUrove/store/Keys.h"
#include "Mod/VudodUrove/store/Store.h"
#include "engine/core/Log.h"
#include "engine/data/Pattern.h"
#include "engine/runtime/Time.h"
#include "host/core/Translation.h"
#include "host/ui/Page.h"
#include "host/world/InternetLoadWorld.h"
#include "host/world/StoredWorld.h"
#include "host/world/WorldPaths.h"
#include "host/world/WorldRevision.h"

namespace tovimar::vudod {
namespace {

constexpr char kSearchField[] = "search_text";

struct StatusLook {
  const char* text;
  const char* badge;
};

StatusLook LookOf(std::optional<WorldStatus> status) {
  // A missing status is shown as local only. Rows of a list that was not compared at all never get
  // here, since DescribeRow gives them a look of their own.
  switch (status.value_or(WorldStatus::JustLocal)) {
    case WorldStatus::JustRemote:
      return {"仅网络", "badge"};
    case WorldStatus::Equal:
      return {"已同步", "badge badge-green"};
    case WorldStatus::LocalBigger:
      return {"本地较新", "badge badge-amber"};
    case WorldStatus::RemoteBigger:
      return {"线上较新", "badge badge-amber"};
    default:
      return {"仅本地", "badge badge-grey"};
  }
}

// Brings the size, and for a zip the revision too, up to date from the disk. A folder's size is
// also written to its tag, but only when the tag exists, holds another size and the stored world
// passes its check.
void Measure(WorldInstance& world) {
  if (world.is_zip) {
    world.revision = LocalService::GetZipRevision(world.worldpath);
    world.size = LocalService::GetZipWorldSize(world.worldpath);
    return;
  }
  world.size = LocalService::GetWorldSize(world.worldpath);
  Record tag = LocalService::GetTag(world.worldpath);
  if (tag.empty() || tag["size"].ToInteger() == world.size) return;
  // A damaged world is left as it is, for whoever can mend it.
  if (const Result<> whole = host::StoredWorld::Check(world.worldpath); !whole) {
    return log::Info("Create", "{} is not measured: {}", world.worldpath, whole.Message());
  }
  tag.Set("size", world.size);
  if (const Result<> written = LocalService::SetTag(world.worldpath, tag); !written)
    log::Warn("Create", "{}", written.Message());
}

/// The revision of the copy that 进入世界 opens: the folder's, unless there is none. A compared row
/// keeps the older of its two revisions.
std::int64_t ShownRevision(const WorldInstance& world) {
  if (world.status != WorldStatus::LocalBigger) return world.revision;
  return host::WorldRevision(world.worldpath).GetDiskRevision();
}

}  // namespace

Record DescribeRow(const WorldInstance& world, std::size_t index, bool compared) {
  // A negative size is shown as 0, because the cast to unsigned would turn -1 into an enormous
  // number. Project id 0 means no project and becomes nil, and a zip has no preview path.
  const StatusLook look =
      compared ? LookOf(world.status) : StatusLook{"未对比", "badge badge-grey"};
  return {{"index", index},
          {"text", world.name.empty() ? world.text : world.name},
          {"foldername", world.foldername},
          {"status_text", L(look.text)},
          {"badge", look.badge},
          {"date", FormatDatetime(world.modifyTime)},
          {"revision", ShownRevision(world)},
          {"size",
           Utils::FormatSize(static_cast<std::uint64_t>(std::max<std::int64_t>(world.size, 0)))},
          {"project_id", world.wvProjectId == 0 ? Value() : Value(world.wvProjectId)},
          {"preview", world.is_zip ? "" : world.worldpath + std::string(host::kPreviewFile)},
          {"is_zip", world.is_zip},
          {"shared", world.shared}};
}

std::string FormatDatetime(std::optional<std::int64_t> seconds) {
  return seconds ? FormatTime("%Y-%m-%d %H:%M", ToLocalTime(*seconds)) : "";
}

RowPage PageOfRows(std::size_t pageNumber, std::size_t rowsPerPage, const DescribeWorld& describe) {
  const auto worlds = Use<Store>().View(keys::kCompareWorldList);
  const std::size_t count = worlds ? worlds->size() : 0;
  // Rounds up: 21 worlds at 10 a page give (21 + 9) / 10 = 3 pages, and page 3 starts at index 20
  // with row 21 alone. A page past the end comes back without rows and keeps its number.
  // `rowsPerPage` must not be 0.
  RowPage page{.pageNumber = std::max<std::size_t>(pageNumber, 1),
               .pageCount = (count + rowsPerPage - 1) / rowsPerPage};
  for (std::size_t at = (page.pageNumber - 1) * rowsPerPage;
       at < count && page.rows.size() < rowsPerPage; ++at) {
    page.rows.emplace_back(describe((*worlds)[at], at + 1));
  }
  return page;
}

void SearchWorlds(const host::Page& page) {
  // Escaped so that characters with a meaning in patterns are searched for as typed.
  Use<Store>().Set(keys::kSearchText, Pattern::Escape(text::Trim(page.GetText(kSearchField))));
}

void EnterTypedProject(const host::Page& page) {
  const auto projectId = GetProjectId(text::Trim(page.GetText(kSearchField)));
  projectId ? CommonLoadWorld::EnterWorldById(*projectId)
            : NoticeFailure(L("请输入项目ID或项目链接"));
}

std::optional<WorldInstance> SelectRow(std::size_t index) {
  // The host is switched first, so its own list and the selection made below refer to the same
  // row.
  Use<host::InternetLoadWorld>().OnSwitchWorld(index);
  auto world = Compare::GetSelectedWorld(index);
  if (!world) return std::nullopt;

  // Kept to tell whether measuring changed anything; the stored list is copied and set again only
  // if it did.
  const WorldInstance listed = *world;
  // An online-only world has no local files to measure.
  if (world->status != WorldStatus::JustRemote) Measure(*world);
  if (*world != listed) {
    WorldList rows = Use<Store>().GetOr(keys::kCompareWorldList);
    rows[index - 1] = *world;
    Use<Store>().Set(keys::kCompareWorldList, rows);
  }
  SelectedWorld::Set(*world);
  return world;
}

std::optional<std::size_t> FindRowAgain(const WorldInstance& world) {
  // The world's own flag comes first, so a shared and an unshared world with the same folder name
  // are not mixed up while both are listed. The zip flag has to match either way.
  for (const bool shared : {world.shared, !world.shared}) {
    if (const auto row = Compare::GetWorldIndexByFoldername(world.foldername, shared, world.is_zip))
      return row;
  }
  return std::nullopt;
}

std::size_t KeptRow(const Value& selected) {
  // No row was shown as selected, so the first one is taken.
  if (selected.IsNil()) return 1;
  return Compare::GetWorldIndexByFoldername(selected["foldername"].TextOr(),
                                            selected["shared"].IsTruthy(),
                                            selected["is_zip"].IsTruthy())
      .value_or(1);
}

}  // namespace tovimar::vudod
