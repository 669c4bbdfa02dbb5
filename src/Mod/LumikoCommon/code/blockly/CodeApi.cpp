/*
 * Implements the functions that code-block programs call, on top of the service requests, the live
 * lesson and the share bridge. The constructor fills a table from name to function; BlocklyManager
 * later copies those names into a program's globals. Most entries send a blocking request for the
 * courseware that CoursewareId finds, then reduce the answer to a flag, a plain value or a record.
 * The STE entries return at once and fill a table passed by the program when the answer comes.
 */
#include "Mod/LumikoCommon/code/blockly/CodeApi.h"

#include <array>
#include <cmath>
#include <span>

#include "Mod/Lumiko/cellar/Common/CommonFunc/CommonFunc.h"
#include "Mod/Lumiko/cellar/GUI/LiveLesson/LiveLessonBasic.h"
#include "Mod/Lumiko/store/SystemLumiko.h"
#include "Mod/LumikoCommon/api/ApiService.h"
#include "Mod/LumikoCommon/util/Share.h"
#include "engine/runtime/Environment.h"
#include "engine/script/Binding.h"
#include "host/blocks/BlockPos.h"
#include "host/core/Filters.h"

namespace tovimar::lumiko_common {
namespace {

using ApiService::Response;

// The value that the progressType block offers as 结束, the end of a course.
constexpr std::int64_t kEndCategory = 2;

bool InLiveLesson() { return lumiko::LiveLessonBasic::IsInLiveLesson(); }
Value RoomId() { return lumiko::LiveLessonBasic::GetWorldInfo()["id"]; }

// Valid only for calls made with sync set to true; with false the outcome holds no Response and
// std::get throws.
Response Sync(const ApiService::Outcome& outcome) { return std::get<Response>(outcome); }

// The reference points into the answer, so the answer has to be kept in a variable for as long as
// the payload is read.
const Value& Payload(const Response& answer) { return answer.data["data"]; }

// Exactly 200: another success such as 201 counts as a failure for the program.
bool Accepted(const Response& answer) { return answer.status == 200; }

Record AllNotFound(std::span<const std::string_view> names) {
  Record record;
  for (const std::string_view name : names) record.Set(name, CodeApi::kNotFound);
  return record;
}

// Only nil is replaced; 0, false and "" are real answers and stay.
Value OrNotFound(const Value& value) { return value.IsNil() ? Value(CodeApi::kNotFound) : value; }

Value QuestionRecord(const Value& id, const Response& answer) {
  const Value& payload = Payload(answer);
  // Only a question that the service has given is one; a refusal or no answer is not found.
  if (answer.status != 200 || !payload.IsRecord()) {
    // The type is the text "404", not a number, and programs compare it as text before they read
    // the other members.
    return Record{{"type", "404"}, {"msg", "找不到题号为" + id.ToString() + "的问题"}};
  }
  List options;
  for (const Value& option : payload["options"].Items()) {
    const Value& correct = option["is_correct"];
    // The flag may come as a boolean or as a number: true and 1 are right, while 0, nil and a text
    // that is no number are wrong.
    const bool right = correct.AsBool().value_or(correct.ToNumber().value_or(0) != 0);
    // A pair without names: in a program option[1] is the title and option[2] tells whether it is
    // right.
    options.emplace_back(List{option["option_title"], right});
  }
  // A braced list is evaluated from left to right, so options.empty() is read before the move
  // below it. With type placed after options, a choice question could be reported as an essay.
  return Record{{"type", options.empty() ? "essay" : "choice"},
                {"question", payload["content"]},
                {"answer", payload["answer"]},
                {"options", std::move(options)},
                {"answer_analysis", payload["answer_analysis"]},
                {"answer_tips", payload["answer_tips"]},
                {"knowledge", payload["knowledge"]}};
}

Value Courseware() {
  constexpr std::array<std::string_view, 5> kFields = {"description", "name", "course_unit",
                                                       "course_id", "course_unit_id"};
  const Value id = CoursewareId();
  // Without an id nothing is sent; getCourseware would throw on nil, and the program gets a record
  // with its usual fields instead.
  if (id.IsNil()) return AllNotFound(kFields);
  const Response answer = Sync(ApiService::getCourseware(id, true));
  if (!Accepted(answer)) return AllNotFound(kFields);
  Record record;
  // Checked field by field, so one missing member does not hide the others.
  for (const std::string_view name : kFields) record.Set(name, OrNotFound(Payload(answer)[name]));
  return record;
}

Value LearnRecords() {
  constexpr std::array<std::string_view, 4> kFields = {"category", "world_position", "current_node",
                                                       "total_node"};
  const Value id = CoursewareId();
  if (id.IsNil()) return AllNotFound(kFields);
  const Response answer = Sync(ApiService::getLearnRecords(id, true));
  if (!Accepted(answer)) return AllNotFound(kFields);
  const Value& payload = Payload(answer);
  // Starting from the not-found text leaves world_position as that text when the service gave no
  // place. Programs must therefore test for a table before they read x, y and z.
  Record record = AllNotFound(kFields);
  if (const Value& place = payload["world_position"]; place.IsRecord()) {
    const auto block = [&](std::string_view axis) {
      return static_cast<std::int64_t>(
          std::floor(place[axis].ToNumber().value_or(0) / host::kBlockSize));
    };
    record.Set("world_position", Record{{"x", block("x")}, {"y", block("y")}, {"z", block("z")}});
  }
  for (const std::string_view name : {"category", "current_node", "total_node"}) {
    record.Set(name, OrNotFound(payload[name]));
  }
  return record;
}

bool SetLearnRecords(const Value& category, const Value& currentNode, const Value& totalNode) {
  // Read once, before the blocking request, so the room id sent and the settlement decision below
  // rest on the same state.
  const bool live = InLiveLesson();
  const Response answer = ApiService::setLearnRecords(CoursewareId(), category, currentNode,
                                                      totalNode, live ? RoomId() : Value());
  // A refused record settles nothing, even if the course has ended.
  if (!Accepted(answer)) return false;
  // As the program passed them: the text "2" is no category 2, nor is "5" the number 5.
  const bool ended =
      (category.IsNumber() && category.ToNumber() == kEndCategory) || currentNode == totalNode;
  // Category 1 at node 3 of 4 is not an end; category 2 at any node is, and so is node 4 of 4. In
  // a live lesson the settlement is left out.
  if (ended && !live) {
    host::ApplyFilters("lumikoTaskSettlement", {answer.config.form, true});
  }
  return true;
}

Value AwardUser(const Value& sort) {
  const Response answer = ApiService::awardUser(CoursewareId(), sort);
  if (!Accepted(answer)) {
    // On failure props holds the status number instead of a list, so a program has to compare
    // total_exp with -1 before it walks through props.
    return Record{{"total_exp", -1}, {"subject_exp", -1}, {"props", answer.status}};
  }
  Value award = Payload(answer);
  // The filter's result is ignored: the handlers are told of the award, and the program still gets
  // the service's record.
  host::ApplyFilters("lumikoAwardUser", {award});
  if (!InLiveLesson()) host::ApplyFilters("lumikoTaskSettlement", {award});
  // The service has credited the props: the wallet shown is its own.
  if (!award["props"].Items().empty()) lumiko::CommonFunc::TakeServerMoney(award);
  return award;
}

Value PickProperty(const Value& propNum, const Value& propId) {
  // The program passes the count first and the id second, while the service call takes the id
  // first; useProperty swaps them in the same way.
  const Response answer = ApiService::pickProperty(propId, propNum);
  if (Accepted(answer)) return Payload(answer);
  // Not the request's configuration, which holds the token.
  return Record{{"status", answer.status}, {"headers", answer.headers}, {"data", answer.data}};
}

/// Writes `data` of the program's table when a 2xx answer comes: the value for a 200, nil for
/// another success.
ApiService::Callback Fill(Args arguments, std::size_t index,
                          std::function<Value(const Response&)> value) {
  // The callback holds the table itself, since it runs after the program's call has returned. If
  // the argument is no table the request is still sent and its answer is dropped.
  auto receiving = arguments[index].AsObject<script::Table>();
  return [receiving, value = std::move(value)](const Response& answer) {
    if (!receiving) return;
    receiving->Set("data", answer.status == 200 ? value(answer) : Value());
  };
}

void GroupTransmit(const Value& position, const Value& group) {
  lumiko::LiveLessonBasic::RunRUZCommand("movegroup",
                                         Record{{"position", position}, {"group", group}});
}

Value Retained(const Value& mobile, const Value& age, const Value& username) {
  // A nil mobile stays nil, so Body leaves the member out, whereas a missing age is sent as "0"
  // and a missing name as "".
  const Value mobileText = mobile.IsNil() ? Value() : Value(mobile.ToString());
  const Value ageText = age.IsNil() ? Value("0") : Value(age.ToString());
  const Value name = username.IsNil() ? Value("") : username;
  return Accepted(ApiService::retained(mobileText, ageText, name, CoursewareId()));
}

}  // namespace

Value CoursewareId() {
  const auto& system = Use<lumiko::SystemLumiko>();
  if (!system.Coursewares.IsNil()) return system.Coursewares["id"];
  const std::string given = GetEnvironment().Setting("courseware_id", "");
  // An empty setting counts as no id, so that the nil checks in the callers catch it.
  return given.empty() ? Value() : Value(given);
}

CodeApi::CodeApi() {
  using script::Wrap;
  // These take the raw arguments rather than typed parameters, because Fill needs the program's
  // own table to write into.
  const auto async = [](auto start) { return Wrap(start); };
  functions_ = {
      {"getCoursewareID", Wrap([] { return CoursewareId(); })},
      {"loadQuestion", Wrap([](Value id) {
         // An id that is no number and no list gives no outcome; an empty Response then leads to
         // the "404" record.
         const auto outcome = ApiService::getQuestions(id, true);
         return QuestionRecord(id, outcome ? Sync(*outcome) : Response{});
       })},
      {"submitAnswer",
       Wrap([](Value questionId, Value answer, Value answerTime, Value node, Value isTeam) {
         // The program gives node before isTeam, the service call takes them the other way round.
         return Accepted(ApiService::submitAnswers(CoursewareId(), questionId, answer, answerTime,
                                                   isTeam, node, RoomId()));
       })},
      {"setProgress", Wrap([](Value total, Value current, Value type) {
         // Sends nothing: the three values come back as a list.
         return List{total, current, type};
       })},
      {"getCourseware", Wrap(Courseware)},
      {"share", Wrap([](Value shareType, Value options, Value callbacks) {
         // Anything but a record is replaced by an empty one, so the callbacks are optional.
         Use<Share>().fire(shareType.TextOr(), std::move(options),
                           callbacks.IsRecord() ? callbacks : Value(Record()));
       })},
      {"getLearnRecords", Wrap(LearnRecords)},
      {"setLearnRecords", Wrap(SetLearnRecords)},
      {"setBehaviors", Wrap([](Value action, Value type) {
         return Accepted(ApiService::setBehaviors(CoursewareId(), action, type));
       })},
      {"addExperience", Wrap([](Value experience, Value type) {
         return Accepted(ApiService::addExperience(CoursewareId(), experience, type));
       })},
      {"saveScore", Wrap([](Value score) {
         const Response answer = ApiService::saveScore(CoursewareId(), score);
         // The whole body, not its data member, so that a program can read the message beside it.
         return Accepted(answer) ? answer.data : Value();
       })},
      {"createUser", Wrap([](Value nickname, Value gender) {
         return Accepted(ApiService::CreateUser(nickname, gender));
       })},
      {"awardUser", Wrap(AwardUser)},
      {"getMaxScore", Wrap([]() -> Value {
         const Value id = CoursewareId();
         // -1 stands for no id or a refused request; an accepted answer without a score gives 0,
         // so the two can be told apart.
         if (id.IsNil()) return -1;
         const Response answer = Sync(ApiService::getMaxScore(id, true));
         if (!Accepted(answer)) return -1;
         const Value& score = Payload(answer)["score"];
         return score.IsNil() ? Value(0) : score;
       })},
      {"pickProperty", Wrap(PickProperty)},
      {"getSubjectsDataSTE", async([](Args a) {
         ApiService::getSubjectsDataSTE(Fill(a, 0, [](const Response& r) { return Payload(r); }));
       })},
      {"getMaxRoundSTE", async([](Args a) {
         ApiService::getMaxRoundSTE(
             Fill(a, 0, [](const Response& r) { return Payload(r)["rounds"]; }));
       })},
      {"saveMaxRoundSTE", async([](Args a) {
         // The first three arguments are the data to save; the receiving table is the fourth,
         // hence index 3.
         ApiService::saveMaxRoundSTE(script::Copy(a[0]), script::Copy(a[1]), script::Copy(a[2]),
                                     Fill(a, 3, [](const Response& r) { return r.data; }));
       })},
      {"signUpSTE", async([](Args a) {
         ApiService::signUpSTE(Fill(a, 0, [](const Response& r) { return r.data; }));
       })},
      {"groupTransmit", Wrap(GroupTransmit)},
      {"submitPassData", Wrap([] { return ApiService::submitPassData(RoomId()); })},
      {"getGroupRanking",
       Wrap([](Value group) { return ApiService::getGroupRanking(RoomId(), group); })},
      {"retained", Wrap(Retained)},
      {"GetNewYearTasks", Wrap([] { return ApiService::GetNewYearTasks(); })},
      {"FinishNewYearTasks",
       Wrap([](Value taskIndex) { return ApiService::FinishNewYearTasks(taskIndex); })},
      {"useProperty", Wrap([](Value propNum, Value propId) {
         return Accepted(ApiService::useProperty(propId, propNum));
       })},
  };
  // Has to follow the filling of functions_, from which it takes its entries. getFunsSTE keeps
  // this record, so a later Replace of one of the four names changes the global function but not
  // the one handed out here.
  Record ste;
  for (const std::string_view name :
       {"getSubjectsDataSTE", "getMaxRoundSTE", "saveMaxRoundSTE", "signUpSTE"}) {
    ste.Set(name, functions_[name]);
  }
  functions_.Set("getFunsSTE", Wrap([ste] { return ste; }));
}

}  // namespace tovimar::lumiko_common
