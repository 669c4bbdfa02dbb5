#include <filesystem>
#include <regex>
#include <set>

#include <gmock/gmock.h>

#include "engine/data/Json.h"
#include "engine/data/Url.h"
#include "engine/net/HttpClient.h"
#include "local/http/Router.h"
#include "local/lumiko/routes/Routes.h"
#include "local/routes/Routes.h"
#include "tests/support/RuntimeTest.h"
#include "tests/support/TempFolder.h"
#include "tests/support/net/RawSocket.h"
#include "tests/support/process/Process.h"

namespace tovimar::test {
namespace {

/// What a source file of the services adds: its routes as written (method and the path after the
/// prefix) and the names of the arguments that it reads, `call["x"]`, `call.Integer("x")` and the
/// like. Taken from the sources, so that a route added later is asked with its own names.
struct Source {
  std::vector<std::pair<std::string, std::string>> routes;
  std::set<std::string> names;
};

const std::vector<Source>& Sources() {
  static const std::vector<Source> sources = [] {
    std::vector<Source> found;
    const std::regex route(R"re(\{"(GET|POST|PUT|PATCH|DELETE|HEAD)",\s*"([^"]+)")re");
    const std::regex read(R"re(call(?:\.[A-Za-z]+\(|\[)"([A-Za-z_$][\w$-]*)")re");
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(SourceFolder() / "src/local")) {
      if (entry.path().extension() != ".cpp") continue;
      const std::string text = ReadFile(entry.path());
      Source source;
      for (std::sregex_iterator at(text.begin(), text.end(), route), end; at != end; ++at) {
        source.routes.emplace_back((*at)[1], (*at)[2]);
      }
      for (std::sregex_iterator at(text.begin(), text.end(), read), end; at != end; ++at) {
        source.names.insert((*at)[1]);
      }
      found.push_back(std::move(source));
    }
    return found;
  }();
  return sources;
}

std::set<std::string> AllNames() {
  std::set<std::string> names;
  for (const Source& source : Sources()) names.insert(source.names.begin(), source.names.end());
  return names;
}

/// The names that the file which adds a route reads; the longest written path that ends the
/// route's decides.
std::set<std::string> NamesOf(const local::Router::Form& form) {
  const Source* best = nullptr;
  std::size_t longest = 0;
  for (const Source& source : Sources()) {
    for (const auto& [method, path] : source.routes) {
      if (method == form.method && form.path.ends_with(path) && path.size() > longest) {
        best = &source;
        longest = path.size();
      }
    }
  }
  return best ? best->names : std::set<std::string>{};
}

template <std::size_t N>
std::vector<local::Router::Form> FormsOf(const std::array<void (*)(local::Router&), N>& adders) {
  local::Router router;
  for (const auto add : adders) add(router);
  auto forms = router.Forms();
  // The routes that end the session go last, so that the others are asked signed in.
  std::ranges::stable_partition(
      forms, [](const local::Router::Form& form) { return !form.path.ends_with("/logout"); });
  return forms;
}

/// Values of every type that a client could send in place of the one a route expects.
const std::vector<Value>& WrongValues() {
  static const std::vector<Value> values = {
      List{},
      List{Value(1), Value("x")},
      Record{},
      Record{{"$in", "x"}},
      *json::Decode("99999999999999999999999"),
      *json::Decode("-9223372036854775808"),
      Value(9223372036854775807),
      Value(-1),
      Value(0),
      Value(1e308),
      Value(0.5),
      Value(true),
      Value("x"),
      Value("99999999999999999999999"),
      Value(std::string(5000, '9')),
  };
  return values;
}

/// The values that each argument is given alone.
const std::vector<Value>& OneAtATime() {
  static const std::vector<Value> values = {List{},
                                            Record{},
                                            *json::Decode("99999999999999999999999"),
                                            *json::Decode("-9223372036854775808"),
                                            Value(9223372036854775807),
                                            Value(0),
                                            Value(-1),
                                            Value("x")};
  return values;
}

/// A path argument in a segment, as a client could write it.
const std::vector<std::string>& WrongSegments() {
  static const std::vector<std::string> segments = {
      "x", "99999999999999999999999", "-9223372036854775808", "-1", "0.5", "%5B%5D", "%00"};
  return segments;
}

/// Whether a segment is a whole number of 64 bits, as an id in a path must be.
bool IsWholeNumber(std::string_view segment) {
  static const std::regex whole(R"(-?[0-9]{1,19})");
  if (!std::regex_match(segment.begin(), segment.end(), whole)) return false;
  const std::string digits(segment.starts_with('-') ? segment.substr(1) : segment);
  return digits.size() < 19 ||
         digits <= (segment.starts_with('-') ? "9223372036854775808" : "9223372036854775807");
}

/// The path arguments that hold a number: ids of records, users and files.
bool HoldsANumber(const std::string& form) {
  static const std::regex number(R"(\{(id|projectId)\})");
  return std::regex_search(form, number);
}

std::string FillArguments(const std::string& form, const std::string& with) {
  static const std::regex argument(R"(\{[^}]*\})");
  return std::regex_replace(form, argument, with);
}

struct Case {
  std::string method;
  std::string target;
  std::string body;
  /// A number of the wrong form in the path, which is the client's fault and no missing record.
  bool wrongNumber = false;
};

/// A table of bad bodies, queries and path arguments for each route of a running service; gives
/// the cases that it answered with a server error or not at all, and those of an id in the path
/// that is no whole number which it did not refuse as the client's fault.
std::vector<std::string> AskEveryRoute(const std::string& base,
                                       const std::vector<local::Router::Form>& forms,
                                       const std::string& token, std::size_t& asked) {
  const std::set<std::string> names = AllNames();
  std::vector<std::string> bodies = {"", "not json", "[]", "\"x\"", "7", "{}"};
  for (const Value& value : WrongValues()) {
    Record body;
    for (const std::string& name : names) body.Set(name, value);
    bodies.push_back(json::Encode(body));
  }
  std::vector<std::string> queries;
  for (const std::string_view value :
       {"", "x", "99999999999999999999999", "-9223372036854775808", "%5B%5D"}) {
    std::string query;
    for (const std::string& name : names) {
      query += fmt::format("{}{}={}", query.empty() ? "?" : "&", url::Encode(name), value);
    }
    queries.push_back(std::move(query));
  }

  std::vector<std::string> failures;
  for (const local::Router::Form& form : forms) {
    std::vector<Case> cases;
    const std::string plain = FillArguments(form.path, "1");
    for (const std::string& body : bodies) cases.push_back({form.method, plain, body});
    for (const std::string& query : queries) cases.push_back({form.method, plain + query, ""});
    // One argument at a time, so that a route which refuses the first gets to read the others.
    for (const std::string& name : NamesOf(form)) {
      for (const Value& value : OneAtATime()) {
        cases.push_back({form.method, plain, json::Encode(Record{{name, value}})});
      }
      for (const std::string_view value : {"x", "99999999999999999999999", "%5B%5D"}) {
        cases.push_back({form.method, fmt::format("{}?{}={}", plain, url::Encode(name), value)});
      }
    }
    if (plain != form.path) {
      for (const std::string& segment : WrongSegments()) {
        cases.push_back({form.method, FillArguments(form.path, segment), "{}",
                         HoldsANumber(form.path) && !IsWholeNumber(segment)});
      }
    }
    for (const Case& c : cases) {
      net::HttpRequest request{
          .method = c.method,
          .url = base + c.target,
          .headers = {{"Authorization", "Bearer " + token}, {"Content-Type", "application/json"}},
          .body = c.body};
      const auto started = std::chrono::steady_clock::now();
      const net::HttpResponse answer = net::FetchAndWait(request);
      const auto took = std::chrono::steady_clock::now() - started;
      if (took > std::chrono::seconds(1)) {
        std::printf("slow: %s %s %s %lld ms\n", c.method.c_str(), c.target.substr(0, 80).c_str(),
                    c.body.substr(0, 40).c_str(),
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
      }
      ++asked;
      if (answer.status == 0 || answer.status >= 500 ||
          (c.wrongNumber && answer.status != 400 && answer.status != 401 && answer.status != 403)) {
        failures.push_back(fmt::format("{} {} {} -> {}", c.method, c.target.substr(0, 120),
                                       c.body.substr(0, 60), answer.status));
      }
    }
  }
  return failures;
}

Value PostJson(const std::string& url, const Record& body) {
  return json::Decode(net::FetchAndWait({.method = "POST",
                                         .url = url,
                                         .headers = {{"Content-Type", "application/json"}},
                                         .body = json::Encode(body)})
                          .body)
      .ValueOr(Value());
}

class ServiceRoutes : public RuntimeTest {
 protected:
  TempFolder data_;
  ReservedPort port_;
};

TEST_F(ServiceRoutes, NoArgumentOfTheWrongTypeEndsInAServerErrorAtTheEducationService) {
  Process service(
      {Program("lumiko-local"), "--data", data_.Path().string(), "--port", port_.Text()});
  ASSERT_TRUE(service.WaitForText("lumiko-local serves"));
  const std::string base = fmt::format("http://127.0.0.1:{}", port_.Number());
  const std::string token = PostJson(base + "/api/game/users/visitor-login",
                                     {{"visitor_id", "v1"}, {"app_market", "t"}})["data"]["token"]
                                .TextOr();
  ASSERT_FALSE(token.empty());

  std::size_t asked = 0;
  const auto forms = FormsOf(local::lumiko::routes::kAll);
  const auto failures = AskEveryRoute(base, forms, token, asked);
  std::printf("%zu routes, %zu requests\n", forms.size(), asked);
  EXPECT_THAT(failures, testing::IsEmpty()) << service.Errors().substr(0, 4000);
  EXPECT_THAT(service.Errors(), testing::Not(testing::HasSubstr("runtime error")));
}

TEST_F(ServiceRoutes, ANumberOfTheWrongTypeIsRefusedRatherThanKept) {
  Process service(
      {Program("lumiko-local"), "--data", data_.Path().string(), "--port", port_.Text()});
  ASSERT_TRUE(service.WaitForText("lumiko-local serves"));
  const std::string base = fmt::format("http://127.0.0.1:{}/api/game", port_.Number());
  const std::string token = PostJson(base + "/users/visitor-login",
                                     {{"visitor_id", "v1"}, {"app_market", "t"}})["data"]["token"]
                                .TextOr();
  const auto post = [&](const std::string& path, const std::string& body) {
    return net::FetchAndWait({.method = "POST",
                              .url = base + path,
                              .headers = {{"Authorization", "Bearer " + token},
                                          {"Content-Type", "application/json"}},
                              .body = body})
        .status;
  };
  for (const std::string wrong : {R"("x")", "true", "0.5", "1e400", R"("")"}) {
    const bool missing = wrong == R"("")";
    EXPECT_EQ(post("/learn-records",
                   R"({"courseware_id": 1, "category": 1, "total_node": 3, "current_node": )" +
                       wrong + "}"),
              missing ? 200 : 400)
        << wrong;
    EXPECT_EQ(post("/answers", R"({"question_id": 1, "is_right": 1, "node": )" + wrong + "}"),
              missing ? 200 : 400)
        << wrong;
  }
  EXPECT_EQ(post("/learn-records",
                 R"({"courseware_id": 1, "category": "1", "current_node": 2, "total_node": 3})"),
            200);
  const Value last =
      json::Decode(net::FetchAndWait({.url = base + "/learn-records/last/1",
                                      .headers = {{"Authorization", "Bearer " + token}}})
                       .body)
          .ValueOr(Value());
  EXPECT_EQ(last["data"]["current_node"], Value(2)) << json::Encode(last);
  EXPECT_EQ(last["data"]["category"], Value(1)) << json::Encode(last);
}

TEST_F(ServiceRoutes, NoArgumentOfTheWrongTypeEndsInAServerErrorAtThePlatform) {
  Process service(
      {Program("wevora-local"), "--data", data_.Path().string(), "--port", port_.Text()});
  ASSERT_TRUE(service.WaitForText("wevora-local serves"));
  const std::string base = fmt::format("http://127.0.0.1:{}", port_.Number());
  const Record account{{"username", "routes1"}, {"password", "pass-word-1"}};
  PostJson(base + "/core/v0/users/register", account);
  const std::string token = PostJson(base + "/core/v0/users/login", account)["token"].TextOr();
  ASSERT_FALSE(token.empty());

  std::size_t asked = 0;
  const auto forms = FormsOf(local::routes::kAll);
  const auto failures = AskEveryRoute(base, forms, token, asked);
  std::printf("%zu routes, %zu requests\n", forms.size(), asked);
  EXPECT_THAT(failures, testing::IsEmpty()) << service.Errors().substr(0, 4000);
  EXPECT_THAT(service.Errors(), testing::Not(testing::HasSubstr("runtime error")));
}

}  // namespace
}  // namespace tovimar::test
