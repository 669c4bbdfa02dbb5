#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "Mod/LumikoCommon/api/BaseRequest.h"
#include "engine/core/Value.h"

/// The education service's calls that the companion offers (users, questions, the game), all
/// through `Use<api::BaseRequest>()`. Arguments come from world programs and the command line, so
/// they are Values; a value joined into a path or a query is percent-encoded. A body field that the
/// service takes as a number is left out when its argument reads as none.
namespace tovimar::lumiko_common::ApiService {

using api::Promise;
using api::RequestConfig;
using api::Response;
/// Of a call that blocks at the caller's choice: the answer, or its promise.
using Outcome = std::variant<Response, Promise>;
/// Called only after an answer of 200 to 299.
using Callback = std::function<void(const Response&)>;

/// A value as it is written into a path, a query or a signed text: a number as "%.14g" writes
/// it, a text as it is, anything else as nothing.
std::string Written(const Value& value);

// Users.

/// False, and nothing sent, when either is not a text.
std::optional<Promise> Login(const Value& mobile, const Value& password);
/// With this token rather than the signed-in user's; false for one that is not a non-empty text.
std::optional<Promise> Profile(const Value& token);
Response CreateUser(const Value& nickname, const Value& gender);
Response retained(const Value& mobile, const Value& age, const Value& username,
                  const Value& coursewareId);

// Questions.

/// A list asks "/questions?id=a,b"; a number "/questions/<id>"; anything else sends nothing.
std::optional<Outcome> getQuestions(const Value& ids, bool sync = false);
/// `answer` counts as right unless it is nil or false.
Response submitAnswers(const Value& coursewareId, const Value& questionId, const Value& answer,
                       const Value& answerTime, const Value& isTeam, const Value& node,
                       const Value& roomId);
/// These throw std::invalid_argument without a courseware id, and send nothing.
Outcome getCourseware(const Value& coursewareId, bool sync = false);
Outcome getLearnRecords(const Value& coursewareId, bool sync = false);
Outcome getMaxScore(const Value& coursewareId, bool sync = false);
/// Counts a course event first when `currentNode` equals `totalNode`, compared as given.
Response setLearnRecords(const Value& coursewareId, const Value& category, const Value& currentNode,
                         const Value& totalNode, const Value& roomId = {});
Response setBehaviors(const Value& coursewareId, const Value& behaviorAction,
                      const Value& behaviorType);

// The game.

Response addExperience(const Value& coursewareId, const Value& experience, const Value& type);
/// Counts a game event first, then posts the score signed with the score-signing key.
Response saveScore(const Value& coursewareId, const Value& gscore);
/// The text that `sign` is the upper-case MD5 of, for those fields at that time.
std::string ScoreSigningText(const Value& coursewareId, const Value& gscore, std::int64_t timestamp,
                             std::string_view key);
Response awardUser(const Value& coursewareId, const Value& sort);
Response pickProperty(const Value& propId, const Value& propNum);
Response useProperty(const Value& propId, const Value& propNum);
void getSubjectsDataSTE(Callback callback);
void getMaxRoundSTE(Callback callback);
/// Counts a game event first when `maxRound` is below 10.
void saveMaxRoundSTE(const Value& maxRound, const Value& date, const Value& questionRound,
                     Callback callback);
void signUpSTE(Callback callback);
/// Calls back with the payload's `is_owned`.
void itemIsOwned(const Value& itemId, std::function<void(const Value& isOwned)> callback);
bool submitPassData(const Value& roomId);
/// The payload's `group_rank`, or false.
Value getGroupRanking(const Value& roomId, const Value& group = {});
/// The payload's `task_index`, or nil.
Value GetNewYearTasks();
bool FinishNewYearTasks(const Value& taskIndex);

}  // namespace tovimar::lumiko_common::ApiService
