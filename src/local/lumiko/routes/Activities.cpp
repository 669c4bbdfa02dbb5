/*
 * Answers the requests for the share poster, the grade dictionary, the contest entry and the
 * campaign sign-up. The two contest handlers share the table `festivalEntries`: saving writes the
 * user's whole row, and reading gives it back under the client's field names. The contest and the
 * sign-up take their user from users::Caller, while the poster and the dictionary ask for none.
 */
#include <algorithm>

#include "local/lumiko/Answers.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Refusal.h"
#include "local/state/Store.h"

// The share poster, the festival's contest entry (one a user) and the campaign pages.

namespace tovimar::local::lumiko::routes {
namespace {

Reply Poster(const Call& call) {
  const Value row = Db().Row("SELECT imgUrl FROM posters WHERE type = ?", {call.Integer("type")});
  Record poster{{"default_url", AddressOf(call, "/assets/posters/default.jpg")}};
  // With no row for the type, or a null `imgUrl`, the answer holds `default_url` alone.
  if (!row.IsNil() && !row["imgUrl"].IsNil()) {
    poster.Set("img_url", AddressOf(call, row["imgUrl"].TextOr()));
  }
  return Answer(std::move(poster));
}

constexpr std::string_view kGrades[] = {"一年级", "二年级", "三年级", "四年级", "五年级", "六年级"};

Reply Dictionary(const Call& call) {
  Require(call.Text("type_str") == "retainedUserGrades", Reason::NotFound, "字典不存在");
  List grades;
  for (std::size_t i = 0; i < std::size(kGrades); ++i) {
    // The ids count from 1 in the order of kGrades, so 一年级 is 1 and 六年级 is 6; reordering the array
    // would change the meaning of grades already saved by id.
    grades.emplace_back(Record{{"id", static_cast<std::int64_t>(i + 1)}, {"name", kGrades[i]}});
  }
  return Answer(Record{{"retainedUserGrades", std::move(grades)}});
}

Reply RetainedLog(const Call& call) {
  const Value row =
      Db().Row("SELECT * FROM festivalEntries WHERE userId = ?", {users::Caller(call)});
  // A user without an entry gets an empty record rather than a refusal.
  if (row.IsNil()) return Answer(Record{});
  return Answer(Record{{"username", row["username"]},
                       {"mobile", row["mobile"]},
                       {"grade", row["grade"]},
                       {"district_code", row["districtCode"]},
                       {"work_name", row["workName"]},
                       {"declaration", row["declaration"]},
                       {"description", row["description"]}});
}

Reply SaveRetainedLog(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::string mobile = call.Text("mobile");
  Require(!call.Text("username").empty() && !call.Text("work_name").empty(), Reason::BadArguments,
          "您还有信息尚未填写！");
  Require(mobile.size() == 11 && std::all_of(mobile.begin(), mobile.end(), ::isdigit),
          Reason::BadArguments, "请输入正确手机号");
  // The insert names no columns, so the values must keep the order of the table's own. A second
  // save replaces every column but the user, so a declaration left out this time empties the one
  // kept before.
  Db().Run(
      "INSERT INTO festivalEntries VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(userId) DO UPDATE "
      "SET "
      "username = excluded.username, mobile = excluded.mobile, grade = excluded.grade, "
      "districtCode = excluded.districtCode, workName = excluded.workName, "
      "declaration = excluded.declaration, description = excluded.description",
      // The declaration and the idea may be left empty.
      {user, call.Text("username"), mobile, call["grade"].ToInteger(),
       call.Integer("district_code"), call.Text("work_name"), call["declaration"].TextOr(),
       call["description"].TextOr()});
  return Answer(tovimar::List{});
}

Reply CampaignSignUp(const Call& call) {
  const std::int64_t user = users::Caller(call);
  Require(!Db().Has("SELECT 1 FROM campaignSignUps WHERE userId = ? AND campaign = 'xiaoe0923'",
                    {user}),
          Reason::Taken, "您已经报名过了");
  // The campaign name must equal the one in the check above, or a repeated sign-up would get past
  // that check.
  Db().Run("INSERT INTO campaignSignUps VALUES (?, 'xiaoe0923')", {user});
  return Answer();
}

}  // namespace

void AddActivities(Router& router) {
  router.Add(kApi, {{"GET", "/posters/show", Poster},
                    {"GET", "/dictionaries/dynamic", Dictionary},
                    {"GET", "/new-year-retained-logs", RetainedLog},
                    {"POST", "/new-year-retained-logs", SaveRetainedLog},
                    {"POST", "/external-courses/xiaoe0923", CampaignSignUp}});
}

}  // namespace tovimar::local::lumiko::routes
