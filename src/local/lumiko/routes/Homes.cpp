#include "engine/runtime/Time.h"
#include "local/lumiko/Answers.h"
#include "local/lumiko/ExampleWorlds.h"
#include "local/lumiko/Users.h"
#include "local/lumiko/routes/Routes.h"
#include "local/state/Site.h"
#include "local/state/Store.h"

// Every user's home world. A house is made for a user the first time he asks for his own; until
// he registers an archive put into object storage, it is the default house, which this service
// packs itself. Another user's house is shown only while its owner keeps it open.

namespace tovimar::local::lumiko::routes {
namespace {

constexpr std::string_view kBucket = "lumiko-local";
constexpr char kDefaultHousePath[] = "/houses/default.zip";
constexpr char kDefaultHouseFolder[] = "默认家园";

std::string ObjectUrl(const Call& call, std::string_view path) {
  return AddressOf(call, fmt::format("/cumulo-cdn/{}{}", kBucket, path));
}

Value FileRecord(const Call& call, const Value& file) {
  if (file.IsNil()) return {};
  return Record{{"id", file["id"]},
                {"file_name", file["name"]},
                {"file_extension", file["extension"]},
                {"file_size", file["size"]},
                {"md5", file["md5"]},
                {"file_url", ObjectUrl(call, file["path"].TextOr())}};
}

std::int64_t OwnHouse(std::int64_t user) {
  const Value id = Db().Cell("SELECT id FROM houses WHERE userId = ?", {user});
  if (!id.IsNil()) return *id.AsInteger();
  return Db().Insert("INSERT INTO houses(userId, createdAt) VALUES (?, ?)",
                     {user, IsoTime(UnixTime())});
}

/// The social part of a house's record, and what the viewer did there.
Record HouseSocial(std::int64_t house, std::int64_t viewer) {
  const auto count = [house](std::string_view table) {
    return Db().Cell(fmt::format("SELECT COUNT(*) FROM {} WHERE houseId = ?", table), {house});
  };
  const auto mine = [house, viewer](std::string_view table) {
    return Db().Has(fmt::format("SELECT 1 FROM {} WHERE houseId = ? AND userId = ?", table),
                    {house, viewer})
               ? 1
               : 0;
  };
  const Value likes = count("houseLikes");
  return {{"social", Record{{"user_houses_visit", count("houseVisits")},
                            {"user_houses_concern", count("houseFollows")},
                            {"user_houses_like", likes},
                            {"user_houses_point", likes.AsInteger().value_or(0) * 10}}},
          {"is_concern", mine("houseFollows")},
          {"is_like", mine("houseLikes")}};
}

Record HouseRecord(const Call& call, const Value& house, std::int64_t viewer) {
  const auto file = [&](std::string_view column) {
    return FileRecord(call, Db().Row("SELECT * FROM houseFiles WHERE id = ?", {house[column]}));
  };
  const std::int64_t id = *house["id"].AsInteger();
  std::string name = house["name"].TextOr();
  if (name.empty()) {
    name =
        Db().Cell("SELECT nickname FROM users WHERE id = ?", {house["userId"]}).TextOr() + "的家园";
  }
  Record record{
      {"id", id},
      {"user_id", house["userId"]},
      {"name", name},
      {"status", 1},
      {"description", house["description"]},
      {"is_open", house["isOpen"]},
      {"file", file("fileId")},
      {"cover_file", file("coverFileId")},
      {"default_house",
       Record{{"id", 1},
              {"name", kDefaultHouseFolder},
              {"upload_file", Record{{"file_url", AddressOf(call, kDefaultHousePath)}}}}}};
  record.Merge(HouseSocial(id, viewer));
  return record;
}

Reply MyHouse(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t house = OwnHouse(user);
  return Answer(HouseRecord(call, Db().Row("SELECT * FROM houses WHERE id = ?", {house}), user));
}

Reply OtherHouse(const Call& call) {
  const std::int64_t viewer = users::Caller(call);
  const Value house =
      Db().Row("SELECT * FROM houses WHERE id = ?", {call.Integer("user_house_id")});
  Require(!house.IsNil(), Reason::NotFound, "该用户没有家园");
  Require(house["isOpen"].AsInteger() == 1 || house["userId"].AsInteger() == viewer,
          Reason::NotAllowed, "该家园暂未开放");
  return Answer(HouseRecord(call, house, viewer));
}

/// A file that the caller put into object storage, as a record of this service.
std::int64_t RegisterFile(const Call& call, std::int64_t user, std::string_view kind) {
  const std::string path = call.Text("file_path");
  const Value object =
      Db().Row("SELECT * FROM cumuloObjects WHERE bucket = ? AND path = ?", {kBucket, path});
  Require(!object.IsNil(), Reason::BadArguments, "文件不存在");
  return Db().Insert(
      "INSERT INTO houseFiles(userId, kind, path, md5, name, extension, size, createdAt) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      {user, kind, path, object["md5"], call.Text("file_name"), call.Text("file_extension"),
       object["size"], IsoTime(UnixTime())});
}

Reply RegisterWorld(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t house = OwnHouse(user);
  const std::int64_t file = RegisterFile(call, user, "world");
  const Value cover = call.Has("cover_file_id") ? Value(call.Integer("cover_file_id")) : Value();
  // A cover is one of the caller's own pictures.
  Require(cover.IsNil() || Db().Has("SELECT 1 FROM houseFiles WHERE id = ? AND userId = ? AND "
                                    "kind = 'cover'",
                                    {cover, user}),
          Reason::BadArguments, "封面不存在");
  // A house entered in an activity stays entered: a version registered without one, as the
  // building kept on leaving the house is, does not take it out.
  Db().Run(
      "UPDATE houses SET fileId = ?, description = ?, isOpen = ?, "
      "coverFileId = COALESCE(?, coverFileId), activityId = COALESCE(?, activityId) WHERE id = ?",
      {file, call.Text("description"), call.Integer("is_open") == 1 ? 1 : 0, cover,
       call.Has("activity_id") ? Value(call.Integer("activity_id")) : Value(), house});
  return Answer(HouseRecord(call, Db().Row("SELECT * FROM houses WHERE id = ?", {house}), user));
}

Reply RegisterCover(const Call& call) {
  const std::int64_t user = users::Caller(call);
  const std::int64_t file = RegisterFile(call, user, "cover");
  return Answer(Record{{"cover_file", FileRecord(call, Db().Row("SELECT * FROM houseFiles "
                                                                "WHERE id = ?",
                                                                {file}))}});
}

/// A small world of one folder, which every house starts as.
Reply DefaultHouse(const Call&) {
  return Reply::Text(200, OneFolderWorld(kDefaultHouseFolder), "application/zip");
}

}  // namespace

void AddHomes(Router& router) {
  router.Add(kApi, {{"GET", "/house-info/my", MyHouse},
                    {"GET", "/house-info/other", OtherHouse},
                    {"POST", "/house/mime2", RegisterWorld},
                    {"POST", "/house/mime-img", RegisterCover}});
  router.Add("", {{"GET", kDefaultHousePath, DefaultHouse}});
}

}  // namespace tovimar::local::lumiko::routes
