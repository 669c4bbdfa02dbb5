#include "engine/data/Json.h"
#include "engine/data/Utf8.h"
#include "engine/runtime/Time.h"
#include "local/lumiko/Answers.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

// What users tell the staff: a short text with the client's version, the device and the course
// world, kept whole for reading, once for each key that the client gave it.

namespace tovimar::local::lumiko::routes {
namespace {

constexpr std::size_t kMostCharacters = 100;

Reply SendFeedback(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const Value& body = call.Body();
  Require(body.IsRecord(), Reason::BadArguments, "反馈内容不正确");
  const std::string content = body["content"].TextOr();
  Require(content.find_first_not_of(" \t\r\n\v\f") != std::string::npos, Reason::BadArguments,
          "请输入反馈内容");
  Require(utf8::Length(content) <= kMostCharacters, Reason::BadArguments, "字数超过限制");
  // A client sends a feedback whose answer it did not get again under the same key: kept once.
  if (const std::string key = body["feedback_key"].TextOr(); !key.empty()) {
    const Value kept = Db().Cell(
        "SELECT id FROM feedbacks WHERE userId = ? AND json_extract(record, '$.feedback_key') = ?",
        {user, key});
    if (!kept.IsNil()) return Answer(Record{{"id", kept}});
  }
  const std::int64_t id =
      Db().Insert("INSERT INTO feedbacks(userId, content, record, createdAt) VALUES (?, ?, ?, ?)",
                  {user, content, json::Encode(body), IsoTime(UnixTime())});
  return Answer(Record{{"id", id}});
}

}  // namespace

void AddFeedback(Router& router) { router.Add(kApi, {{"POST", "/feedback", SendFeedback}}); }

}  // namespace tovimar::local::lumiko::routes
