#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"
#include "engine/net/Http.h"

/// The host's own client of the platform's core API, in groups of named operations:
///
///   wevora::user::honors({{"userId", id}}, [](const wevora::Answer& answer) { ... });
///
/// The signed-in user's token goes along. Nothing is cached or retried.
namespace tovimar::host::wevora {

struct Answer {
  /// 0 when none came.
  int status = 0;
  net::Headers headers;
  Value data;

  bool IsSuccess() const { return status >= 200 && status <= 299; }
};

struct Operation {
  std::string_view method;
  /// "{id}" stands for the parameter of that name.
  std::string_view path;

  /// The other parameters go into the query of a GET, and into the body of anything else.
  void operator()(Record parameters, std::function<void(const Answer&)> done) const;
};

/// The `id` that getinfo takes for `{userId}` or `{username}`.
std::string UserIdForm(const Record& user);

/// Adds the signed-in user's token to the headers of a request for `address`, if that is on the
/// server of `baseUrl`.
void Authorize(net::Headers& headers, std::string_view address, std::string_view baseUrl);

namespace user {
inline constexpr Operation school{"GET", "/users/school"};
inline constexpr Operation profile{"GET", "/users/profile"};
inline constexpr Operation getinfo{"GET", "/users/{id}/detail"};
inline constexpr Operation setinfo{"PUT", "/users/{id}"};
inline constexpr Operation honors{"GET", "/users/honors"};
inline constexpr Operation isfollow{"GET", "/favorites/exist"};
/// A short-lived token that tells a multiplayer server who the user is.
inline constexpr Operation playToken{"POST", "/users/play-token"};
}  // namespace user

namespace project {
inline constexpr Operation list{"GET", "/projects"};
inline constexpr Operation list_favorite{"GET", "/projects/favorite"};
inline constexpr Operation favorite_search{"POST", "/favorites/search"};
}  // namespace project

namespace world {
inline constexpr Operation favorite{"POST", "/favorites"};
inline constexpr Operation unfavorite{"DELETE", "/favorites"};
}  // namespace world

}  // namespace tovimar::host::wevora
