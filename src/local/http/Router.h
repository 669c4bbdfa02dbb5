#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "local/http/Call.h"

namespace tovimar::local {

/// Finds the first route that fits a request's raw path, so "%2F" stays inside its segment. A
/// route without arguments comes before every route with some, whichever was added first.
class Router {
 public:
  using Handler = Reply (*)(const Call&);
  /// How a refusal is answered; the platform's `{code, message}` by default.
  using FailureFormat = Reply (*)(Reason reason, std::string_view message);

  explicit Router(FailureFormat failure = Failure) : failure_(failure) {}

  struct Route {
    std::string_view method;
    /// A segment may hold one argument, with fixed text around it: "/users/PP{query}". A last
    /// segment "{key*}" takes one or more segments, joined with "/".
    std::string_view path;
    Handler handler;
  };

  void Add(std::string_view prefix, std::initializer_list<Route> routes);

  struct Form {
    std::string method;
    std::string path;
  };
  /// Every route in the order added, with its prefix: what the service answers.
  std::vector<Form> Forms() const;
  /// Turns a Refusal into its failure answer.
  Reply Answer(const net::IncomingRequest& request) const;
  /// The same in one transaction of the state. Whatever else a handler throws is logged under the
  /// service's name and answered as an internal failure, and the transaction is undone.
  Reply AnswerAtomically(const net::IncomingRequest& request, std::string_view service) const;

 private:
  struct Entry {
    std::string method;
    std::vector<std::string> segments;
    Handler handler;
    bool fixed = false;
  };

  std::vector<Entry> entries_;
  FailureFormat failure_;
};

}  // namespace tovimar::local
