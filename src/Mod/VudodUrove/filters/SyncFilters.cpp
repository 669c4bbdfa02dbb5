/*
 * Connects filters to saving and loading world information, listing and packing folders, comparing
 * world versions and uploading a world. World records arrive as SharedRecord objects, and their
 * fields go to LocalServiceWorld. Comparison and upload need a script function to report to, and
 * do not start without one. The archive handlers share one adapter, which reports the end but not
 * the outcome.
 */
#include "Mod/VudodUrove/filters/Filters.h"
#include "Mod/VudodUrove/service/LocalService.h"
#include "Mod/VudodUrove/service/LocalService/LocalServiceWorld.h"
#include "Mod/VudodUrove/service/SyncService/Compare.h"
#include "Mod/VudodUrove/service/SyncService/SyncToDataSource.h"
#include "engine/core/Log.h"
#include "engine/runtime/State.h"
#include "host/world/SaveWorldHandler.h"

namespace tovimar::vudod::Filters {
namespace {

void SaveWorldInfo(Args args) {
  const auto info = args[0].AsObject<host::SharedRecord>();
  const auto attributes = args[1].AsObject<host::SharedRecord>();
  // Nothing is saved unless both arguments hold a SharedRecord.
  if (info && attributes) LocalServiceWorld::SaveWorldInfo(info->fields, attributes->fields);
}

void LoadWorldInfo(Args args) {
  if (const auto info = args[0].AsObject<host::SharedRecord>())
    LocalServiceWorld::LoadWorldInfo(info->fields);
}

Value LoadFiles(Args args) {
  // The second argument is a request to leave the content out, hence the negation: when it is
  // absent, content is loaded. Folders work the other way and are listed only on request.
  const LocalService::ListOptions options{.content = !args[1].IsTruthy(),
                                          .folders = args[2].IsTruthy()};
  return ToValue(LocalService::LoadFiles(args[0].TextOr(), options).files);
}

// Both directions have the same signature, so one adapter serves them. The script function is
// called without arguments after success and failure alike, and the error text goes only to the
// log.
auto WithArchive(decltype(&LocalService::MoveFolderToZip) move) {
  return [move](Args args) {
    move(args[0].TextOr(), args[1].TextOr(), [done = args[2]](const Result<>& result) {
      if (!result) log::Error("LocalService", "{}", result.Message());
      done.Call();
    });
  };
}

void StartComparison(Args args) {
  if (!args[1].IsFunction()) return;
  Use<Compare>().Init(args[0].TextOr(), [done = args[1]](std::optional<WorldStatus> status) {
    // With a status the callback gets its name first and its value second. No status means a call
    // without arguments, so callers must check for that.
    status ? done.Call({StatusName(*status), ToValue(*status)}) : done.Call();
  });
}

/// Answers with the SyncRun.
Value StartUpload(Args args) {
  // False tells the caller that no upload was started, as opposed to a SyncRun.
  if (!args[0].IsFunction()) return false;
  // Each report is spread over the callback's arguments by ToArguments, which fixes their order.
  return SyncToDataSource::Init(
      [callback = args[0]](const SyncReport& report) { callback.Call(ToArguments(report)); });
}

}  // namespace

Table SyncFilters() {
  return {
      {"save_world_info", SaveWorldInfo},
      {"load_world_info", LoadWorldInfo},
      {"service.local_service_world.is_community_world", LocalServiceWorld::IsCommunityWorld},
      {"service.local_service_world.set_community_world",
       [](Args args) { LocalServiceWorld::SetCommunityWorld(args[0].IsTruthy()); }},
      {"service.local_service_world.set_world_instance_by_foldername",
       [](Args args) { LocalServiceWorld::SetWorldInstanceByFoldername(args[0].TextOr()); }},
      {"service.local_service.load_files", LoadFiles},
      {"service.local_service.move_folder_to_zip", WithArchive(LocalService::MoveFolderToZip)},
      {"service.local_service.move_zip_to_folder", WithArchive(LocalService::MoveZipToFolder)},
      {"compare_init", StartComparison},
      {"service.sync_to_data_source.init", StartUpload},
  };
}

}  // namespace tovimar::vudod::Filters
