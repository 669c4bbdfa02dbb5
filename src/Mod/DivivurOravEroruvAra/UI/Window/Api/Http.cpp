#include "Mod/DivivurOravEroruvAra/UI/Window/Api/Http.h"

#include "engine/data/Url.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/State.h"
#include "engine/script/Binding.h"

namespace tovimar::ruz::ui {
namespace {

using script::Ref;

/// Something that can be written to: a script's own table or scope, else a new table.
Value Writable(const Value& record) {
  return record.IsObject() ? record : script::Table::New(record);
}

net::HttpRequest ToRequest(const Value& record) {
  net::HttpRequest request{.method = record["method"].TextOr("GET"),
                           .url = url::WithQuery(record["url"].TextOr(), record["qs"].Fields()),
                           .headers = net::ToHeaders(record["headers"].Fields())};
  if (const Value& form = record["form"]; record["json"].IsTruthy() && !form.IsNil()) {
    request.SetJson(form);
  } else if (form.IsRecord()) {
    request.SetForm(form.Fields());
  }
  return request;
}

Record ToAnswer(const net::HttpResponse& response) {
  std::string header;
  if (response.status != 0) {
    header = fmt::format("HTTP/1.1 {} {}\r\n", response.status, response.statusText);
  }
  for (const auto& [name, value] : response.headers)
    header += fmt::format("{}: {}\r\n", name, value);
  return {{"status", response.status},
          {"header", header},
          {"code", response.status == 0 ? 1 : 0},
          {"data", response.Data()}};
}

struct Binding {
  Binding() {
    script::Class<Http>("Http")
        .Method("new", Http::New)
        .Method("Init", &Http::Init)
        .Method("GetConfig", &Http::GetConfig)
        .Method("SetConfig", [](Http& self, Ref config) { self.SetConfig(config.value); })
        .Method("SetAuthorizationHeader", &Http::SetAuthorizationHeader)
        .Method("GetMethod", &Http::GetMethod)
        .Method("GetUrl", &Http::GetUrl)
        .Method("GetHeaders", &Http::GetHeaders)
        .Method("HandleTransformRequest",
                [](Http& self, Args all) { return self.HandleTransformRequest(all[0], all[1]); })
        .Method("HandleTransformResponse",
                [](Http& self, Args all) { return self.HandleTransformResponse(all[0], all[1]); })
        .Method("Request", [](Http& self, Ref config) { return self.Request(config.value); })
        .Method("Get", [](Http& self, const std::string& url,
                          Args rest) { return self.Get(url, rest[0]); })
        .Method("Delete", [](Http& self, const std::string& url,
                             Args rest) { return self.Delete(url, rest[0]); })
        .Method("Post", [](Http& self, const std::string& url,
                           Args rest) { return self.Post(url, rest[0], rest[1]); })
        .Method("Put", [](Http& self, const std::string& url, Args rest) {
          return self.Put(url, rest[0], rest[1]);
        });
  }
};

}  // namespace

std::shared_ptr<Http> Http::NewClass() {
  Use<Binding>();
  auto client = std::make_shared<Http>();
  client->SetConfig(Record{{"headers", Record()}});
  return client;
}

std::shared_ptr<Http> Http::New() {
  return NewClass()->Init(Record{{"headers", Record{{"content-type", "application/json"}}}});
}

std::shared_ptr<Http> Http::Init(const Value& config) {
  const Value fields = script::Copy(config);
  for (const auto& [name, value] : fields.Fields()) script::Assign(config_, name, value);
  return Self();
}

void Http::SetConfig(const Value& config) { config_ = Writable(config); }

void Http::SetAuthorizationHeader(const Value& value) {
  if (!script::Index(config_, "headers").IsObject()) script::Assign(config_, "headers", Record());
  script::Assign(script::Index(config_, "headers"), "authorization", value);
}

Value Http::Setting(const Value& config, std::string_view name) const {
  const Value own = script::Index(config, name);
  return own.IsTruthy() ? own : script::Index(config_, name);
}

std::string Http::GetMethod(const Value& config) const {
  return text::ToUpper(Setting(config, "method").TextOr("GET"));
}

std::string Http::GetUrl(const Value& config) const {
  const std::string url = script::Index(config, "url").TextOr();
  const bool isAbsolute = url.starts_with("http://") || url.starts_with("https://");
  return isAbsolute ? url : Setting(config, "baseURL").TextOr() + url;
}

Record Http::GetHeaders(const Value& config) const {
  Record headers;
  for (const Value* layer : {&config_, &config}) {
    headers.Merge(script::Copy(script::Index(*layer, "headers")).Fields());
  }
  return headers;
}

Value Http::Transform(const Value& config, std::string_view name, const Value& record) const {
  const Value transform = Setting(config, name);
  if (!transform.IsFunction()) return record;
  const Value table = Writable(record);
  const Value replacement = script::First(script::Call(transform, {table}));
  return replacement.IsTruthy() ? replacement : table;
}

Value Http::HandleTransformRequest(const Value& config, const Value& request) const {
  return Transform(config, "transformRequest", request);
}

Value Http::HandleTransformResponse(const Value& config, const Value& response) const {
  return Transform(config, "transformResponse", response);
}

PromisePtr Http::Request(const Value& config) {
  PromisePtr promise = Promise::New();
  try {
    Send(config, promise);
  } catch (const script::ScriptError& error) {
    promise->Settle(Promise::State::Rejected, error.what());
  }
  return promise;
}

void Http::Send(const Value& config, const PromisePtr& promise) {
  const std::string method = GetMethod(config);
  const bool hasBody = method == "POST" || method == "PUT";
  const Record request{{"method", method},
                       {"url", GetUrl(config)},
                       {"headers", GetHeaders(config)},
                       {"json", true},
                       {hasBody ? "form" : "qs", script::Copy(script::Index(config, "data"))}};

  const auto settle = [self = Self(), config, promise](const net::HttpResponse& response) {
    const bool succeeded = response.status >= 200 && response.status < 300;
    try {
      const Value answer = self->HandleTransformResponse(config, Writable(ToAnswer(response)));
      promise->Settle(succeeded ? Promise::State::Resolved : Promise::State::Rejected, answer);
    } catch (const script::ScriptError& error) {
      promise->Settle(Promise::State::Rejected, error.what());
    }
  };
  net::HttpRequest outgoing = ToRequest(script::Copy(HandleTransformRequest(config, request)));
  if (lastStep_) lastStep_(outgoing);
  net::Fetch(std::move(outgoing), settle);
}

PromisePtr Http::RequestWith(const Value& config, const Record& fields) {
  const Value target = Writable(config);
  for (const auto& [name, value] : fields) script::Assign(target, name, value);
  return Request(target);
}

PromisePtr Http::Get(const std::string& url, const Value& config) {
  return RequestWith(config, {{"method", "GET"}, {"url", url}});
}

PromisePtr Http::Post(const std::string& url, const Value& data, const Value& config) {
  return RequestWith(config, {{"method", "POST"}, {"url", url}, {"data", data}});
}

PromisePtr Http::Put(const std::string& url, const Value& data, const Value& config) {
  return RequestWith(config, {{"method", "PUT"}, {"url", url}, {"data", data}});
}

PromisePtr Http::Delete(const std::string& url, const Value& config) {
  return RequestWith(config, {{"method", "DELETE"}, {"url", url}});
}

}  // namespace tovimar::ruz::ui
