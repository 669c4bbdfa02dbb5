/*
 * Fetches a leaderboard for the chosen range, parent and child menu and turns the answer into
 * table rows plus the user's own line. RequestRankData looks up the menus and either puts a cached
 * table back into the model or picks one of four request methods. Each of these hands Fetch a
 * path, a query and one of the Read functions. Fetch checks the answer, runs that reader and
 * passes the rows and own line to the success callback, or logs and calls the error callback. The
 * cache is read here but not filled.
 */
#include "Mod/Lumiko/cellar/GUI/NewRank/NewRankController.h"

#include <fmt/format.h>

#include "Mod/Lumiko/api/BaseRequest.h"
#include "Mod/Lumiko/cellar/GUI/NewRank/NewRankView.h"
#include "Mod/Lumiko/cellar/GUI/NewRank/RankEntries.h"
#include "engine/core/Log.h"
#include "host/core/Translation.h"
#include "host/online/UserRecord.h"

namespace tovimar::lumiko {
namespace {

constexpr char kTag[] = "NewRankController";

std::string Position(std::size_t position) { return std::to_string(position); }

// The index is taken from the rows already present, so calls must come in display order: the first
// row gets "1", the next "2". The ranking is the place the caller passes, which need not equal the
// index.
void AddRow(std::vector<RankRow>& rows, std::size_t position, std::string name, Value value) {
  rows.push_back({.index = Position(rows.size() + 1),
                  .ranking = Position(position),
                  .name = std::move(name),
                  .scopeValue = std::move(value)});
}

/// One request; a 200 whose `code` is 200 and whose data reads is a success, anything else
/// (also a failure while reading) ends in `errorCallBack` and a log line under `failure`.
void Fetch(std::string path, std::optional<Record> query, std::string failure, std::string context,
           std::function<std::optional<RankReading>(const Value& data)> read,
           NewRankController::CallBack callBack, NewRankController::ErrorCallBack errorCallBack) {
  // Both handlers below get their own copy of this lambda, and it holds its texts and callback by
  // value, because the answer can come after Fetch has returned.
  const auto fail = [failure, context, errorCallBack](const std::string& answer) {
    log::Warn(kTag, "{} {} {}", host::L(failure), context, answer);
    if (errorCallBack) errorCallBack();
  };
  Use<api::BaseRequest>()
      .Get(std::move(path), std::move(query))
      .Done(
          [read, callBack, fail](const api::Response& response) {
            const Value& body = response.data;
            // Both the HTTP status and the code inside the body must be 200. A body without a
            // readable code fails too, since an empty optional differs from 200.
            if (response.status != 200 || body["code"].ToInteger() != 200)
              return fail(body.ToString());
            std::optional<RankReading> reading = read(body["data"]);
            // The readers return no value when the data has the wrong shape. An empty list is
            // still a valid reading and does not by itself lead here.
            if (!reading) return fail(body.ToString());
            if (callBack) callBack(std::move(reading->rows), std::move(reading->self));
          },
          [fail](const api::Rejection& rejection) {
            // The error text is preferred for the log; when it is empty, the body of the answer is
            // logged instead.
            fail(rejection.error.empty() ? rejection.response.data.ToString() : rejection.error);
          });
}

// Adds the friend parameter for the "friend" range and leaves the query untouched for others. The
// result holds a record even when that record is empty.
std::optional<Record> FriendQuery(Record query, const std::string& rangeName) {
  if (rangeName == "friend") query.Set("friend", "1");
  return query;
}

std::string Context(const std::string& rangeName, const std::string& childTypeName,
                    const std::string& childTypeCode) {
  return fmt::format("{} {} {}", rangeName, childTypeName, childTypeCode);
}

}  // namespace

std::optional<RankReading> ReadTopRanks(const Value& data, const std::string& valueField) {
  // Data that is no list is reported as a failure by Fetch, not shown as an empty table.
  if (!data.IsList()) return std::nullopt;
  const rank::Ranking ranking = rank::TopPlaces(data.Items());
  RankReading reading{.rows = {}, .self = SelfRank::Placeholder()};
  for (const rank::Placed& row : ranking.rows)
    AddRow(reading.rows, row.position, row.entry["user"]["nickname"].TextOr(),
           row.entry[valueField]);
  // Without an own place the placeholder set above remains. Otherwise the own line takes its value
  // from the same field as the rows, so that the two can be compared.
  if (ranking.own) {
    reading.self = {.ranking = rank::Place(ranking.own, ranking.ownListed),
                    .name = ranking.own->entry["user"]["nickname"].TextOr(),
                    .scopeValue = ranking.own->entry[valueField],
                    .useFormatter = true};
  }
  return reading;
}

// Takes the places from the order of the list, with no sorting here: the entry at index 2 is
// ranked "3", even if its win count equals the one before. The own line comes from the list if the
// user is in it, else from the separate "current" record.
std::optional<RankReading> ReadWinRanks(const Value& data, const std::string& userId) {
  if (!data.IsRecord() || !data["rank"].IsList()) return std::nullopt;
  RankReading reading{.rows = {}, .self = SelfRank::Placeholder()};
  bool ownFound = false;
  const List& entries = data["rank"].Items();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Value& entry = entries[i];
    AddRow(reading.rows, i + 1, entry["user"]["nickname"].TextOr(), entry["win_count"]);
    // The first matching entry is kept. The check for an empty userId matters when nobody is
    // signed in: an entry whose id reads as empty text would otherwise be taken for the user's
    // own.
    if (!ownFound && !userId.empty() && entry["user"]["id"].TextOr() == userId) {
      ownFound = true;
      reading.self = {.ranking = Position(i + 1),
                      .name = entry["user"]["nickname"].TextOr(),
                      .scopeValue = entry["win_count"],
                      .useFormatter = true};
    }
  }
  // Used when the list did not hold the user; the line then says that he is not ranked but still
  // shows his win count. If there is no such record either, the placeholder stays.
  if (const Value& current = data["current"]; !ownFound && current.IsRecord()) {
    reading.self = {.ranking = host::L("未上榜"),
                    .name = current["user"]["nickname"].TextOr(),
                    .scopeValue = current["win_count"],
                    .useFormatter = true};
  }
  return reading;
}

// Works like ReadTopRanks, but a row is a school: the name is read from the entry itself and not
// from a user inside it. The values of the rows and of the own line both pass through
// DigitalProcessing, so they are written alike.
std::optional<RankReading> ReadFamilyRanks(const Value& data, const std::string& valueField) {
  if (!data.IsList()) return std::nullopt;
  const rank::Ranking ranking = rank::Schools(data.Items());
  RankReading reading{.rows = {}, .self = SelfRank::Placeholder()};
  for (const rank::Placed& row : ranking.rows)
    AddRow(reading.rows, row.position, row.entry["name"].TextOr(),
           rank::DigitalProcessing(row.entry[valueField]));
  if (ranking.own) {
    reading.self = {.ranking = rank::Place(ranking.own, ranking.ownListed),
                    .name = ranking.own->entry["name"].TextOr(),
                    .scopeValue = rank::DigitalProcessing(ranking.own->entry[valueField]),
                    .useFormatter = true};
  }
  return reading;
}

void NewRankController::RequestRankData(const Value& rankRangeIndex, const Value& parentTypeIndex,
                                        const Value& childTypeIndex, CallBack callBack,
                                        ErrorCallBack errorCallBack) {
  NewRankModel& model = Use<NewRankModel>();
  // Done before the look-ups, so that the menu pointers and the cache below are read after any
  // change this makes to the model.
  model.FollowUser();
  const std::string range = rankRangeIndex.TextOr();
  const std::string parentIndex = parentTypeIndex.TextOr();
  const RankMenu* tab = model.Tab(range);
  const RankMenu* parent = model.Parent(parentIndex);
  RankChildMenu* child = model.Child(parentIndex, childTypeIndex.TextOr());
  // All three menus are needed to choose a request. If one is not found, nothing is sent, and the
  // error callback tells the caller that no answer will come.
  if (!tab || !parent || !child) {
    log::Warn(kTag, "no leaderboard {} {} {}", range, parentIndex, childTypeIndex.ToString());
    if (errorCallBack) errorCallBack();
    return;
  }
  // The range is used as text to find the tab and as a number for the cache key; text that does
  // not read as a number uses key 0.
  const int rangeNumber = Value(range).ToInteger().value_or(0);
  // This one child skips the cache and is requested on each call.
  if (child->name != "DiZhiKanTan") {
    if (const auto cached = child->cacheData.find(rangeNumber); cached != child->cacheData.end()) {
      model.pageTableData = cached->second.pageTableData;
      model.selfRankingData = cached->second.selfRankingData;
      NewRankView& view = Use<NewRankView>();
      // A cached table runs neither callback, so the loading state is ended and the page refreshed
      // here. Without this the view would go on showing that it loads.
      view.isLoading = false;
      view.RefreshPage();
      return;
    }
  }
  const std::string code = child->code.value_or("");
  if (parent->name == "game") {
    // These three games are asked for at "/game-scores/ranks" and read by score; every other game
    // goes to "/temporary-rank/list" and is read by win count. A new game therefore takes the
    // second way unless its name is added here.
    const bool older = child->name == "wordRunning" || child->name == "HXStudyTour" ||
                       child->name == "standTillEnding";
    if (older) return RequestOldGameData(tab->name, child->name, code, callBack, errorCallBack);
    return RequestNewGameData(tab->name, child->name, code, callBack, errorCallBack);
  }
  if (parent->name == "family")
    return RequestFamilyData(tab->name, child->name, code, callBack, errorCallBack);
  // Any parent other than "game" and "family" is treated as a subject.
  RequestSubjectData(tab->name, child->name, code, callBack, errorCallBack);
}

void NewRankController::RequestOldGameData(const std::string& rangeName,
                                           const std::string& childTypeName,
                                           const std::string& childTypeCode, CallBack callBack,
                                           ErrorCallBack errorCallBack) {
  Fetch(
      "/game-scores/ranks",
      FriendQuery(Record{{"game_name", childTypeCode}, {"game_limited_time_rank_config_id", "0"}},
                  rangeName),
      "请求竞技排行数据错误", Context(rangeName, childTypeName, childTypeCode),
      [](const Value& data) { return ReadTopRanks(data, "score"); }, std::move(callBack),
      std::move(errorCallBack));
}

void NewRankController::RequestNewGameData(const std::string& rangeName,
                                           const std::string& childTypeName,
                                           const std::string& childTypeCode, CallBack callBack,
                                           ErrorCallBack errorCallBack) {
  // The id is taken when the request is sent and copied into the reader, so the own line belongs
  // to the user who asked, even if the record changes before the answer comes. Without an id the
  // text is empty and no entry is matched.
  const auto id = Use<host::UserRecord>().id;
  const std::string userId = id ? std::to_string(*id) : "";
  Fetch(
      "/temporary-rank/list", Record{{"game_type", childTypeCode}}, "请求竞技排行数据错误",
      Context(rangeName, childTypeName, childTypeCode),
      [userId](const Value& data) { return ReadWinRanks(data, userId); }, std::move(callBack),
      std::move(errorCallBack));
}

void NewRankController::RequestFamilyData(const std::string& rangeName,
                                          const std::string& childTypeName,
                                          const std::string& childTypeCode, CallBack callBack,
                                          ErrorCallBack errorCallBack) {
  // This one flag selects both the path and the field, which must agree: "weeklyActivity" reads
  // weekly_activity from the week ranking, any other child name reads total_activity from the
  // total one. Range and code serve just the log line here.
  const bool weekly = childTypeName == "weeklyActivity";
  const std::string field = weekly ? "weekly_activity" : "total_activity";
  Fetch(
      weekly ? "/schools/rank/week" : "/schools/rank/total", std::nullopt, "请求家族排行数据错误",
      Context(rangeName, childTypeName, childTypeCode),
      [field](const Value& data) { return ReadFamilyRanks(data, field); }, std::move(callBack),
      std::move(errorCallBack));
}

void NewRankController::RequestSubjectData(const std::string& rangeName,
                                           const std::string& childTypeName,
                                           const std::string& childTypeCode, CallBack callBack,
                                           ErrorCallBack errorCallBack) {
  // The code is the last part of the path, so a code of "3" asks for "/user-exps/ranks/3". The
  // rows are then valued by current_level.
  Fetch(
      "/user-exps/ranks/" + childTypeCode, FriendQuery({}, rangeName), "请求专题排行数据错误",
      Context(rangeName, childTypeName, childTypeCode),
      [](const Value& data) { return ReadTopRanks(data, "current_level"); }, std::move(callBack),
      std::move(errorCallBack));
}

}  // namespace tovimar::lumiko
