#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/HttpServer.h"

namespace tovimar::test {

/// A git host with one user, "ann", whose token is "secret". It serves in the current state.
class FakeGitHost {
 public:
  using Files = std::map<std::string, std::string>;

  FakeGitHost();
  virtual ~FakeGitHost() = default;

  std::string Url(std::string_view path = {}) const { return server_->Url(path); }

  /// By name. A repository's id is its place here, counted from 1.
  std::map<std::string, Files> repositories;
  /// "METHOD path?query" of every request.
  std::vector<std::string> requests;
  /// A request whose line holds this text gets a 500.
  std::string failing;

 protected:
  virtual net::HttpResponse Answer(const net::IncomingRequest& request, const Value& body) = 0;
  List ListRepositories() const;
  net::HttpResponse CreateRepository(const Value& body);

 private:
  std::unique_ptr<net::HttpServer> server_;
};

/// The API is under "/api/v4". Every repository has 150 commits, unless it is empty.
class FakeGitlab : public FakeGitHost {
  net::HttpResponse Answer(const net::IncomingRequest& request, const Value& body) override;
  net::HttpResponse AnswerProject(const net::IncomingRequest& request, const Value& body,
                                  const std::vector<std::string>& path);
};

/// A file's `sha` is the MD5 of its content.
class FakeGithub : public FakeGitHost {
  net::HttpResponse Answer(const net::IncomingRequest& request, const Value& body) override;
};

}  // namespace tovimar::test
