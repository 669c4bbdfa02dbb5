/*
 * Finds the route whose method and path form fit a request, and runs its handler. Add splits each
 * form into segments once; Answer compares them with the request's segments and passes the
 * arguments found to a Call. A Refusal becomes a failure reply there, while AnswerAtomically adds
 * the database transaction and turns other exceptions into an internal error.
 */
#include "local/http/Router.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/data/Url.h"
#include "local/state/Store.h"

namespace tovimar::local {
namespace {

// One trailing slash makes no difference. Paths are split before they are decoded, so an encoded
// "%2F" stays inside its segment.
std::vector<std::string> Segments(std::string_view path) {
  if (path.ends_with('/')) path.remove_suffix(1);
  return text::Split(path, "/");
}

// Takes at most one argument from a segment. The form "v{id}.zip" has 5 fixed characters, so
// "v12.zip" with its 7 leaves "12" for id.
bool MatchSegment(std::string_view form, std::string_view segment, Record& arguments) {
  const std::size_t open = form.find('{');
  if (open == std::string_view::npos) return form == segment;
  const std::size_t close = form.find('}');
  const std::string_view before = form.substr(0, open);
  const std::string_view after = form.substr(close + 1);
  const std::size_t fixed = before.size() + after.size();
  // The size check keeps the argument from being empty and the two fixed parts from overlapping.
  if (segment.size() <= fixed || !segment.starts_with(before) || !segment.ends_with(after))
    return false;
  arguments.Set(form.substr(open + 1, close - open - 1),
                url::Decode(segment.substr(before.size(), segment.size() - fixed)));
  return true;
}

/// "{name*}" as the last segment of a form takes the rest of the path, decoded segment by
/// segment and joined with "/".
std::optional<std::string_view> TailArgument(const std::vector<std::string>& form) {
  if (form.empty() || !form.back().starts_with('{') || !form.back().ends_with("*}")) return {};
  const std::string_view last = form.back();
  // Cuts "{" and "*}", 3 characters in all: "{path*}" gives "path".
  return last.substr(1, last.size() - 3);
}

std::optional<Record> Match(const std::vector<std::string>& form,
                            const std::vector<std::string>& segments) {
  const auto tail = TailArgument(form);
  const std::size_t fixed = tail ? form.size() - 1 : form.size();
  // A tail needs at least one segment of its own: a form of two plain segments and a tail fits
  // paths of three or more. Without a tail the counts must be equal.
  if (tail ? segments.size() <= fixed : segments.size() != fixed) return std::nullopt;
  Record arguments;
  for (std::size_t i = 0; i < fixed; ++i) {
    if (!MatchSegment(form[i], segments[i], arguments)) return std::nullopt;
  }
  if (tail) {
    std::vector<std::string> rest;
    for (std::size_t i = fixed; i < segments.size(); ++i) rest.push_back(url::Decode(segments[i]));
    arguments.Set(*tail, text::Join(rest, "/"));
  }
  return arguments;
}

}  // namespace

void Router::Add(std::string_view prefix, std::initializer_list<Route> routes) {
  for (const Route& route : routes) {
    entries_.push_back({std::string(route.method),
                        Segments(fmt::format("{}{}", prefix, route.path)), route.handler,
                        route.path.find('{') == std::string_view::npos});
  }
}

std::vector<Router::Form> Router::Forms() const {
  std::vector<Form> forms;
  forms.reserve(entries_.size());
  for (const Entry& entry : entries_) {
    forms.push_back({entry.method, text::Join(entry.segments, "/")});
  }
  return forms;
}

Reply Router::Answer(const net::IncomingRequest& request) const {
  const std::vector<std::string> segments = Segments(request.rawPath);
  // Forms without arguments go first, so "/users/me" wins over "/users/{id}" whichever was added
  // earlier. Within each pass the first one added wins.
  for (const bool fixed : {true, false}) {
    for (const Entry& entry : entries_) {
      if (entry.fixed != fixed || entry.method != request.method) continue;
      const auto arguments = Match(entry.segments, segments);
      if (!arguments) continue;
      // A refusal ends the search, with no later route tried. It is turned into a reply here, so
      // it does not reach AnswerAtomically as an exception.
      try {
        return entry.handler(Call(request, *arguments));
      } catch (const Refusal& refusal) {
        return failure_(refusal.GetReason(), refusal.what());
      }
    }
  }
  // A known path with the wrong method ends here too.
  return failure_(Reason::NotFound, "接口不存在");
}

Reply Router::AnswerAtomically(const net::IncomingRequest& request,
                               std::string_view service) const {
  try {
    Reply reply;
    // The reply is returned only after Atomically has finished, so an exception from the
    // transaction itself replaces even a reply of success.
    Db().Atomically([&] { reply = Answer(request); });
    return reply;
  } catch (const std::exception& error) {
    // The details go to the log alone; the client gets a general message.
    log::Error(service, "{} {}: {}", request.method, request.rawPath, error.what());
    return failure_(Reason::Internal, "服务器错误");
  }
}

}  // namespace tovimar::local
