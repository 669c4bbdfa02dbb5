/*
 * Signs users in, reads and updates their profile and sends contact data. Login and Profile return
 * a promise, or nullopt without sending anything when their input is unusable, while CreateUser
 * and retained block until the answer.
 */
#include "Mod/LumikoCommon/api/Requests.h"

namespace tovimar::lumiko_common::ApiService {

using namespace detail;

std::optional<Promise> Login(const Value& mobile, const Value& password) {
  // Both must already be text: a mobile passed as a number is refused, not converted.
  if (!mobile.IsString() || !password.IsString()) return std::nullopt;
  return Use<api::BaseRequest>().Post("/users/authorizations",
                                      Record{{"mobile", mobile}, {"password", password}});
}

std::optional<Promise> Profile(const Value& token) {
  const std::string* text = token.AsString();
  // An empty token would otherwise go out as a Bearer header with nothing behind it.
  if (!text || text->empty()) return std::nullopt;
  return Use<api::BaseRequest>().Get("/users/profile", std::nullopt,
                                     {.headers = Record{{"Authorization", "Bearer " + *text}}});
}

Response CreateUser(const Value& nickname, const Value& gender) {
  // The values go as passed, without Number: a gender given as the text "1" stays a text.
  return Wait({.method = "PUT",
               .url = "/users/profile",
               .data = Body({{"nickname", nickname}, {"gender", gender}})});
}

Response retained(const Value& mobile, const Value& age, const Value& username,
                  const Value& coursewareId) {
  return Wait({.method = "POST",
               .url = "/retained-logs",
               .data = Body({{"mobile", mobile},
                             {"age", age},
                             {"username", username},
                             {"courseware_id", coursewareId}})});
}

}  // namespace tovimar::lumiko_common::ApiService
