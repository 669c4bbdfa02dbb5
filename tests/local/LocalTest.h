#pragma once

#include "engine/net/HttpClient.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/local/LocalPlatform.h"

namespace tovimar::test {

/// Talks to a local platform over the network, as a client does.
class LocalTest : public RuntimeTest {
 protected:
  /// `path` is from the site's root when it begins with "/", else from the core API's.
  net::HttpResponse Ask(std::string method, std::string_view path, const Value& body = {},
                        const std::string& token = {}) {
    net::HttpRequest request{
        .method = std::move(method),
        .url = platform_.Url(path.starts_with('/') ? "" : "/core/v0/") + std::string(path),
        .followRedirects = false};
    if (!token.empty()) request.headers["Authorization"] = "Bearer " + token;
    if (!body.IsNil()) request.SetJson(body);
    return net::FetchAndWait(std::move(request));
  }

  /// The data of a request that must succeed.
  Value Do(std::string method, std::string_view path, const Value& body = {},
           const std::string& token = {}) {
    const net::HttpResponse response = Ask(method, path, body, token);
    EXPECT_EQ(response.status, 200) << method << " " << path << ": " << response.body;
    return response.Data();
  }

  LocalPlatform platform_{{.maxProjects = 3}};
  const Account ann_ = platform_.AddUser("ann");
  const Account bob_ = platform_.AddUser("bob");
};

/// One field of each row.
inline List Column(const Value& rows, std::string_view field) {
  List column;
  for (const Value& row : rows.Items()) column.push_back(row[field]);
  return column;
}

}  // namespace tovimar::test
