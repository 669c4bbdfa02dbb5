/*
 * Builds the requests for questions, answers, coursewares, learn records, top scores and
 * behaviours and hands them to the shared senders. The reads take a sync flag and go through
 * Either, so the caller gets either the finished answer or a request still under way. The writes
 * go through Wait and block until the service answers. Ids in a path are checked and encoded
 * first, while body values pass through Body, which leaves out what has no value.
 */
#include <stdexcept>

#include "Mod/Lumiko/store/SystemLumiko.h"
#include "Mod/LumikoCommon/api/Requests.h"

namespace tovimar::lumiko_common::ApiService {

using namespace detail;

namespace {

std::string RequirePathId(const Value& id) {
  // Written gives "" for a value that is neither a number nor a text, so nil or a boolean ends in
  // the exception below, as an empty text does. Throwing before sending keeps a path that stops at
  // its last slash from going out.
  std::string written = Encoded(id);
  if (written.empty()) throw std::invalid_argument("the call needs a courseware id");
  return written;
}

}  // namespace

std::optional<Outcome> getQuestions(const Value& ids, bool sync) {
  if (const List* list = ids.AsList()) {
    std::string joined;
    // The ids 3, 5 and 8 give /questions?id=3,5,8. Each is encoded before joining, so a comma
    // inside an id cannot split it in two.
    for (const Value& id : *list) joined += (joined.empty() ? "" : ",") + Encoded(id);
    // The commas between the ids are the service's own syntax, so they stay as they are.
    return Either({.url = "/questions?id=" + joined}, sync);
  }
  // The text "12" is refused here although it reads as a number; callers must check for nullopt
  // before using the outcome.
  if (!ids.IsNumber()) return std::nullopt;
  return Either({.url = "/questions/" + Encoded(ids)}, sync);
}

Response submitAnswers(const Value& coursewareId, const Value& questionId, const Value& answer,
                       const Value& answerTime, const Value& isTeam, const Value& node,
                       const Value& roomId) {
  // is_right is sent as 1 or 0 in any case; the other members drop out when Number cannot read
  // them.
  return Wait({.method = "POST",
               .url = "/answers/",
               .data = Body({{"is_right", answer.IsTruthy() ? 1 : 0},
                             {"courseware_id", Number(coursewareId)},
                             {"question_id", Number(questionId)},
                             {"answer_duration", Number(answerTime)},
                             {"is_team", Number(isTeam)},
                             {"node", Number(node)},
                             {"room_id", Number(roomId)}})});
}

Outcome getCourseware(const Value& coursewareId, bool sync) {
  return Either({.url = "/coursewares/" + RequirePathId(coursewareId)}, sync);
}

Outcome getLearnRecords(const Value& coursewareId, bool sync) {
  return Either({.url = "/learn-records/last/" + RequirePathId(coursewareId)}, sync);
}

Outcome getMaxScore(const Value& coursewareId, bool sync) {
  return Either({.url = "/game-scores/max/" + RequirePathId(coursewareId)}, sync);
}

Response setLearnRecords(const Value& coursewareId, const Value& category, const Value& currentNode,
                         const Value& totalNode, const Value& roomId) {
  // The same value, without conversion: the text 8 is not the number 8.
  if (currentNode == totalNode) {
    // The task is counted before the POST and whatever its answer: node 3 of 4 skips this, node 4
    // of 4 does it.
    const Value& course = Use<lumiko::SystemLumiko>().Coursewares["course"];
    CountTask(Body(
        {{"type", "course"}, {"courseware_id", coursewareId}, {"category", course["category"]}}));
  }
  return Wait({.method = "POST",
               .url = "/learn-records/",
               .data = Body({{"world_position", PlayerPosition()},
                             {"category", Number(category)},
                             {"courseware_id", Number(coursewareId)},
                             {"current_node", Number(currentNode)},
                             {"total_node", Number(totalNode)},
                             {"room_id", Number(roomId)}})});
}

Response setBehaviors(const Value& coursewareId, const Value& behaviorAction,
                      const Value& behaviorType) {
  return Wait({.method = "POST",
               .url = "/behaviors",
               .data = Body({{"position", PlayerPosition()},
                             {"behavior_type", Number(behaviorType)},
                             {"courseware_id", Number(coursewareId)},
                             {"behavior_action", Number(behaviorAction)},
                             {"ext_data", Record()}})});
}

}  // namespace tovimar::lumiko_common::ApiService
