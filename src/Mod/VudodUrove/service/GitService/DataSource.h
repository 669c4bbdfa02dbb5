#pragma once

#include <string>

#include "Mod/VudodUrove/store/StoreKey.h"
#include "engine/core/Fields.h"

// A user's account on a git host other than the platform. Nothing in this mod signs in to one:
// whoever does puts these records into the store, for instance through "store_set".

namespace tovimar::vudod {

struct DataSourceInfo {
  /// "gitlab" or "github".
  std::string dataSourceType;
  /// The name of the repository that holds the user's pages.
  std::string wevoraDataSourceId;

  // For GitLab.
  std::string dataSourceToken;
  /// Ends with "/api/v4".
  std::string apiBaseUrl;
  std::string rawBaseUrl;
  std::string dataSourceUsername;

  static void Fields(auto& self, auto&& field) {
    field("dataSourceType", self.dataSourceType);
    field("wevoraDataSourceId", self.wevoraDataSourceId);
    field("dataSourceToken", self.dataSourceToken);
    field("apiBaseUrl", self.apiBaseUrl);
    field("rawBaseUrl", self.rawBaseUrl);
    field("dataSourceUsername", self.dataSourceUsername);
  }
};

struct GithubSignIn {
  struct Token {
    std::string token_type;
    std::string access_token;

    static void Fields(auto& self, auto&& field) {
      field("token_type", self.token_type);
      field("access_token", self.access_token);
    }
  };

  std::string apiBaseUrl;
  std::string login;
  std::string dataSourceUsername;
  Token github_token;
  Token dataSourceToken;

  static void Fields(auto& self, auto&& field) {
    field("apiBaseUrl", self.apiBaseUrl);
    field("login", self.login);
    field("dataSourceUsername", self.dataSourceUsername);
    field("github_token", self.github_token);
    field("dataSourceToken", self.dataSourceToken);
  }
};

namespace keys {
inline constexpr StoreKey<DataSourceInfo> kDataSourceInfo{"user/dataSourceInfo"};
inline constexpr StoreKey<GithubSignIn> kGithubSignIn{"user/githubSignIn"};
}  // namespace keys

}  // namespace tovimar::vudod
