/*
 * Sends the game's calls to the education service: experience, scores, awards, props, rounds,
 * class-room results and New Year tasks. Functions built on Wait return the answer or a value
 * drawn from it, while those on WhenAnswered pass it to a callback. Saving a score, or a low round
 * count, first reports a game event as a separate call. Scores also carry a signature over the
 * same fields that are posted.
 */
#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/LumikoCommon/api/Requests.h"
#include "engine/core/Text.h"
#include "engine/data/Digest.h"
#include "engine/runtime/Time.h"

namespace tovimar::lumiko_common::ApiService {

using namespace detail;

namespace {

constexpr double kFewRounds = 10;

}  // namespace

Response addExperience(const Value& coursewareId, const Value& experience, const Value& type) {
  return Wait({.method = "POST",
               .url = "/users/exps/",
               .data = Body({{"game_id", coursewareId}, {"exp", experience}, {"exp_type", type}})});
}

std::string ScoreSigningText(const Value& coursewareId, const Value& gscore, std::int64_t timestamp,
                             std::string_view key) {
  // By name in byte order: game_id, score, timestamp; a field without a value is left out.
  std::string signing;
  // For game 7, score 90, time 1000 and key "k" the text is
  // "game_id=7&score=90&timestamp=1000&secret=k"; with a nil score it is
  // "game_id=7&timestamp=1000&secret=k". The order is part of the signed text, so rearranging the
  // fields changes the signature.
  for (const auto& [name, value] : {std::pair<std::string_view, Value>{"game_id", coursewareId},
                                    {"score", gscore},
                                    {"timestamp", timestamp}}) {
    if (!value.IsNil()) signing += fmt::format("{}={}&", name, Written(value));
  }
  return fmt::format("{}secret={}", signing, key);
}

Response saveScore(const Value& coursewareId, const Value& gscore) {
  // Reported before the score is posted, so the event does not depend on whether the score is
  // accepted.
  CountTask(Body({{"type", "game"}, {"courseware_id", coursewareId}}));
  // Read once and used for both the signature and the posted field; two readings could differ by a
  // second and the signature would no longer match the body.
  const std::int64_t now = UnixTime();
  const auto keys = lumiko::CommonFunc::ConfigCodingKeys();
  const std::string key = keys.empty() ? "" : keys.front();
  const std::string sign =
      text::ToUpper(digest::Md5(ScoreSigningText(coursewareId, gscore, now, key)));
  return Wait(
      {.method = "POST",
       .url = "/game-scores/",
       .data =
           Body({{"game_id", coursewareId}, {"score", gscore}, {"timestamp", now}, {"sign", sign}}),
       .json = true});
}

Response awardUser(const Value& coursewareId, const Value& sort) {
  return Wait({.method = "POST",
               .url = "/user-awards/",
               .data = Body({{"courseware_id", coursewareId}, {"sort", sort}})});
}

Response pickProperty(const Value& propId, const Value& propNum) {
  return Wait({.method = "POST",
               .url = "/user-props/pick/",
               .data = Body({{"prop_id", propId}, {"prop_num", propNum}})});
}

Response useProperty(const Value& propId, const Value& propNum) {
  return Wait({.method = "PUT",
               .url = "/user-props/consume",
               .data = Body({{"prop_id", propId}, {"prop_num", propNum}})});
}

void getSubjectsDataSTE(Callback callback) {
  WhenAnswered({.url = "/custom-questions/show"}, std::move(callback));
}

void getMaxRoundSTE(Callback callback) {
  WhenAnswered({.url = "/custom-questions/get-user-rounds"}, std::move(callback));
}

void saveMaxRoundSTE(const Value& maxRound, const Value& date, const Value& questionRound,
                     Callback callback) {
  // A count of 9 reports an event and 10 does not. A value that does not read as a number reports
  // none either, yet the save below is still sent.
  if (const auto rounds = maxRound.ToNumber(); rounds && *rounds < kFewRounds) {
    CountTask({{"type", "game"}});
  }
  WhenAnswered(
      {.method = "POST",
       .url = "/custom-questions/save-user-rounds",
       .data = Body({{"rounds", maxRound}, {"date", date}, {"question_round", questionRound}}),
       .json = true},
      std::move(callback));
}

void signUpSTE(Callback callback) {
  WhenAnswered({.url = "/custom-questions/user-sign-up"}, std::move(callback));
}

void itemIsOwned(const Value& itemId, std::function<void(const Value& isOwned)> callback) {
  // The wrapper unpacks the one field, so the caller never sees the whole answer; an empty
  // callback is allowed.
  WhenAnswered({.url = "/items/is-own?item_id=" + Encoded(itemId)},
               [callback = std::move(callback)](const Response& answer) {
                 if (callback) callback(answer.data["data"]["is_owned"]);
               });
}

// Only status 200 counts as passed; another success status such as 201 gives false.
bool submitPassData(const Value& roomId) {
  return Wait({.method = "POST", .url = "/class-room/pass", .data = Body({{"room_id", roomId}})})
             .status == 200;
}

Value getGroupRanking(const Value& roomId, const Value& group) {
  // Encoding keeps a value such as "5&group=2" inside its own parameter. Room 5 with group 2 asks
  // "/class-room/get-rank?room_id=5&group=2"; a nil group leaves its parameter out.
  std::string path = "/class-room/get-rank?room_id=" + Encoded(roomId);
  if (!group.IsNil()) path += "&group=" + Encoded(group);
  const Response answer = Wait({.url = path});
  // False marks a failed call, which a caller can tell from the nil of an answer without a rank.
  if (answer.status != 200) return false;
  return answer.data["data"]["group_rank"];
}

Value GetNewYearTasks() {
  const Response answer = Wait({.url = "/new-year-tasks"});
  // Here a failed call gives nil, the same as an answer that has no task index, so a caller cannot
  // tell the two apart.
  if (answer.status != 200) return {};
  return answer.data["data"]["task_index"];
}

bool FinishNewYearTasks(const Value& taskIndex) {
  return Wait({.method = "POST",
               .url = "/new-year-tasks",
               .data = Body({{"task_index", taskIndex}})})
             .status == 200;
}

}  // namespace tovimar::lumiko_common::ApiService
