#include "Mod/Lumiko/cellar/GUI/ClickStatistics/ClickStatistics.h"

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "engine/runtime/State.h"
#include "host/code/CodeAPI.h"
#include "host/core/Filters.h"
#include "host/core/LocalData.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko {
namespace {

using Row = ClickStatistics::Row;

/// The table follows a few blocks: a run of ids in one scene, and blocks of rows that repeat the
/// same ids in one scene after another.
std::array<Row, ClickStatistics::kRows> MakeClickInfo() {
  std::array<Row, ClickStatistics::kRows> rows{};
  std::size_t next = 0;
  const auto run = [&](std::int64_t count, std::int64_t scene) {
    for (std::int64_t i = 0; i < count; ++i) {
      rows[next] = {static_cast<std::int64_t>(next), scene, 0};
      ++next;
    }
  };
  run(10, 0);  // the sign-in page
  run(7, 9);   // the top function bar
  run(6, 8);   // the bottom function bar
  run(5, 2);   // the campus map
  // The upgrade prompt: shown, upgrade now, later; on the main screen, premium courses, the
  // home area and the rename page.
  for (const std::int64_t scene : {1, 3, 10, 4}) {
    for (const std::int64_t id : {28, 29, 30}) rows[next++] = {id, scene, 0};
  }
  // The poster share of each source: shown, shared; then chosen and shared for each platform.
  static constexpr std::array<std::pair<std::int64_t, std::int64_t>, 11> kPoster = {{{31, 0},
                                                                                     {31, 1},
                                                                                     {32, 0},
                                                                                     {33, 0},
                                                                                     {33, 1},
                                                                                     {34, 0},
                                                                                     {34, 1},
                                                                                     {35, 0},
                                                                                     {35, 1},
                                                                                     {36, 0},
                                                                                     {36, 1}}};
  for (const std::int64_t scene : {5, 6, 7, 9, 11}) {
    for (const auto& [id, type] : kPoster) rows[next++] = {id, scene, type};
  }
  return rows;
}

Value Global(Args arguments) {
  // Called as ClickStatistics{...} or ClickStatistics:Report{...}.
  const Value& payload =
      arguments[0].IsRecord() || arguments.size() < 2 ? arguments[0] : arguments[1];
  if (payload.IsRecord()) host::ApplyFilters(ClickStatistics::kFilter, {payload});
  return {};
}

}  // namespace

const std::array<Row, ClickStatistics::kRows>& ClickStatistics::ClickInfo() {
  static const std::array<Row, kRows> kTable = MakeClickInfo();
  return kTable;
}

void ClickStatistics::Track(const Row& row) {
  if (!Use<host::Filters>().HasFilter(kFilter)) return;
  host::ApplyFilters(kFilter, {Record{{"track_id", row.track_id},
                                      {"track_scene", row.track_scene},
                                      {"track_type", row.track_type}}});
}

void ClickStatistics::TrackRow(std::int64_t row) {
  if (!Use<host::Filters>().HasFilter(kFilter)) return;
  host::ApplyFilters(kFilter, {Record{{"type", row}}});
}

void ClickStatistics::StaticInit(Lifetime& owner) {
  host::Filters& filters = Use<host::Filters>();
  owner.Keep(filters.AddFilter(kFilter, [this](Args arguments) { Report(arguments[0]); }));
  owner.Keep(filters.AddFilter("Mod.Lumiko.GUI.ClickStatistics.UpdateOpenCodeBlockEvent",
                               [this] { UpdateOpenCodeBlockEvent(); }));
  Use<host::CodeAPI>().Add(kFilter, MakeFunction(Global));
}

std::int64_t ClickStatistics::CurrentWevoraId() {
  const SystemLumiko* runtime = FindModule<SystemLumiko>();
  if (!runtime || runtime->IsMyHome()) return 0;
  return runtime->Coursewares["wevora_project_id"].ToInteger().value_or(0);
}

void ClickStatistics::Report(const Value& payload) {
  if (payload.IsNil()) return;
  Record record;
  if (const Value& type = payload["type"]; !type.IsNil()) {
    const auto number = type.ToInteger();
    if (number && *number >= 1 && *number <= static_cast<std::int64_t>(kRows)) {
      const Row& row = ClickInfo()[static_cast<std::size_t>(*number - 1)];
      record = {{"track_id", row.track_id},
                {"track_scene", row.track_scene},
                {"track_type", row.track_type}};
    }
  } else if (const Record* own = payload.AsRecord()) {
    record = *own;
  }
  if (Value(record)["track_type"].ToInteger() == kRememberedType) {
    Use<SystemLumiko>().WechatSceneId = Value(record)["track_scene"];
  }
  record.Set("wevora_id", CurrentWevoraId());
  UpdateClickStatistics(record);
}

void ClickStatistics::UpdateClickStatistics(const Record& data) {
  // The count goes beside what the press opens: it fails without a word, and the press is not
  // told that the service is away when what it asked for needed none.
  Use<api::BaseRequest>()
      .Post("/users/track", Value(data), {.quiet = true})
      .Done([](const api::Response&) {}, [](const api::Rejection&) {});
}

void ClickStatistics::UpdateOpenCodeBlockEvent() {
  const auto& info = Use<host::UserRecord>().info;
  if (!info) return;
  const std::string id = (*info)["id"].ToText().value_or("");
  if (id.empty()) return;
  const std::string name = kCodeBlockRecord + id;
  if (Use<host::LocalData>().LoadLocalData(name, false) == Value(true)) return;
  // Quiet as the counts are: a push that fails is asked for again at the next opening.
  Use<api::BaseRequest>()
      .Get("/wechat_push/code_block", std::nullopt, {.quiet = true})
      .Done(lifetime_.Bind(
                [name](const api::Response&) { Use<host::LocalData>().SaveLocalData(name, true); }),
            [](const api::Rejection&) {});
}

}  // namespace tovimar::lumiko
