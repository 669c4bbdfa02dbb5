/*
 * Answers HTTP requests as two kinds of git host would, with repositories kept in memory as maps
 * from file path to content. The server's handler logs a request, answers 500 if its line holds
 * the `failing` text, and otherwise passes it with its parsed JSON body to the host's Answer.
 * Answer splits the path, checks the token and reads or changes `repositories`, the state that
 * listings and file changes share. Ids are places in that sorted map, so they shift when an
 * earlier name is added or erased.
 */
#include "tests/Mod/VudodUrove/GitHostFakes.h"

#include <algorithm>

#include "engine/core/Text.h"
#include "engine/data/Digest.h"
#include "engine/data/Encoding.h"
#include "engine/data/Json.h"
#include "engine/data/Url.h"

namespace tovimar::test {
namespace {

using net::HttpResponse;
using net::IncomingRequest;
using Files = FakeGitHost::Files;

HttpResponse Status(int status) { return HttpResponse::Json(status, Record{{"message", status}}); }

/// Split before they are decoded, so "%2F" stays inside one.
std::vector<std::string> Segments(const IncomingRequest& request) {
  auto segments = text::Words(request.rawPath, "/");
  for (std::string& segment : segments) segment = url::Decode(segment);
  return segments;
}

// Pages count from 1. With 150 items, page=2 and per_page=100 give items 100 to 149; page=3 gives
// an empty list, since `first` is held to the size. Both parameters must be integers, as there is
// no fallback.
HttpResponse PageOf(const List& all, const IncomingRequest& request) {
  const Record query = request.Query();
  const auto size = query["per_page"].ToInteger().value();
  const auto first = std::min((query["page"].ToInteger().value() - 1) * size, std::ssize(all));
  return HttpResponse::Json(
      200, List(all.begin() + first, all.begin() + std::min(first + size, std::ssize(all))));
}

// The folder entry comes first, even for an empty repository, so a caller has to tell entries
// apart by `type`.
List TreeOf(const Files& files) {
  List tree{Record{{"type", "tree"}, {"path", "folder"}}};
  for (const auto& file : files) tree.push_back(Record{{"type", "blob"}, {"path", file.first}});
  return tree;
}

HttpResponse ReadFile(const Files& files, const std::string& path) {
  if (!files.contains(path)) return Status(404);
  return HttpResponse::Json(200, Record{{"content", base64::Encode(files.at(path))},
                                        {"sha", digest::Md5(files.at(path))}});
}

HttpResponse ChangeGitlabFile(Files& files, const std::string& path, const std::string& method,
                              const Value& body) {
  // The last test refuses a POST to a path that exists and another method on one that doesn't: in
  // both cases the two sides are equal.
  if (body["branch"] != "master" || body["commit_message"] != "tovimar commit: " + path ||
      files.contains(path) == (method == "POST")) {
    return Status(400);
  }
  if (method == "DELETE") {
    files.erase(path);
    return {.status = 204};
  }
  const std::string content = body["content"].TextOr();
  files[path] = body["encoding"] == "base64" ? base64::Decode(content).value() : content;
  return Status(method == "POST" ? 201 : 200);
}

HttpResponse ChangeGithubFile(Files& files, const std::string& path, const std::string& method,
                              const Value& body) {
  // Taken before the write, which would create the entry and make a new file look like an old one.
  const bool exists = files.contains(path);
  // A change to an existing file must name the MD5 of its present content, so one based on a stale
  // read gets 409.
  if (exists && body["sha"] != digest::Md5(files[path])) return Status(409);
  if (method == "DELETE") return Status(files.erase(path) ? 200 : 404);
  files[path] = base64::Decode(body["content"].TextOr()).value();
  return Status(exists ? 200 : 201);
}

}  // namespace

// The handler uses the other members through `this`. `server_` is declared last, so they exist
// before it starts and outlive it.
FakeGitHost::FakeGitHost()
    : server_(*net::HttpServer::Start({}, [this](const net::HttpExchange& exchange) {
        const IncomingRequest& request = exchange.Request();
        requests.push_back(request.method + ' ' + request.rawPath + '?' + request.rawQuery);
        // An empty text is contained in any line, so without the first test an unset `failing`
        // would fail all requests.
        const bool fails = !failing.empty() && text::Contains(requests.back(), failing);
        exchange.Respond(fails ? Status(500)
                               : Answer(request, json::Decode(request.body).ValueOr({})));
      })) {}

List FakeGitHost::ListRepositories() const {
  List list;
  for (const auto& repository : repositories) {
    list.push_back(Record{{"id", list.size() + 1}, {"name", repository.first}});
  }
  return list;
}

HttpResponse FakeGitHost::CreateRepository(const Value& body) {
  const auto [made, isNew] = repositories.try_emplace(body["name"].TextOr());
  if (!isNew) return Status(400);
  return HttpResponse::Json(201, Record{{"id", std::distance(repositories.begin(), made) + 1}});
}

HttpResponse FakeGitlab::Answer(const IncomingRequest& request, const Value& body) {
  const auto path = Segments(request);
  // Downloads are answered before the token check. In "/ann/house/raw/master/d%2Fa.txt" segment 1
  // is the repository and segment 4 the whole file path.
  if (path.at(0) == "ann") {
    if (path.at(2) == "repository") return HttpResponse::Text(200, "PK " + request.rawQuery);
    const Files& files = repositories.at(path.at(1));
    return files.contains(path.at(4)) ? HttpResponse::Text(200, files.at(path[4])) : Status(404);
  }
  if (request.Header("PRIVATE-TOKEN") != "secret") return Status(401);
  if (path.size() > 3) return AnswerProject(request, body, {path.begin() + 3, path.end()});
  return request.method == "POST" ? CreateRepository(body) : PageOf(ListRepositories(), request);
}

HttpResponse FakeGitlab::AnswerProject(const IncomingRequest& request, const Value& body,
                                       const std::vector<std::string>& path) {
  const List all = ListRepositories();
  // A project goes by its id or its full name; "ann%2Fhouse" arrives decoded as the one segment
  // "ann/house".
  const auto project = std::ranges::find_if(all, [&](const Value& listed) {
    return listed["id"].TextOr() == path[0] || "ann/" + listed["name"].TextOr() == path[0];
  });
  if (project == all.end()) return Status(404);
  const std::string name = (*project)["name"].TextOr();
  if (path.size() == 1) {
    if (request.method == "GET") return HttpResponse::Json(200, *project);
    repositories.erase(name);
    return Status(202);
  }

  Files& files = repositories[name];
  if (path.at(2) == "tree") return PageOf(TreeOf(files), request);
  if (path[2] == "commits") return PageOf(List(files.empty() ? 0 : 150, Record()), request);
  return request.method == "GET" ? ReadFile(files, path.at(3))
                                 : ChangeGitlabFile(files, path.at(3), request.method, body);
}

HttpResponse FakeGithub::Answer(const IncomingRequest& request, const Value& body) {
  if (!request.Header("Authorization").ends_with(" secret")) return Status(401);
  const auto path = Segments(request);
  if (path.at(0) == "user") {
    return request.method == "POST" ? CreateRepository(body)
                                    : HttpResponse::Json(200, ListRepositories());
  }
  if (path.at(1) != "ann" || !repositories.contains(path.at(2))) return Status(404);
  if (path.size() == 3) {
    repositories.erase(path[2]);
    return {.status = 204};
  }

  Files& files = repositories[path[2]];
  if (path[3] == "git") return HttpResponse::Json(200, Record{{"tree", TreeOf(files)}});
  // For "/repos/ann/house/contents/d/a.txt" the segments from the fifth on are joined again to
  // "d/a.txt".
  const std::string file = text::Join(std::span(path).subspan(4), "/");
  return request.method == "GET" ? ReadFile(files, file)
                                 : ChangeGithubFile(files, file, request.method, body);
}

}  // namespace tovimar::test
