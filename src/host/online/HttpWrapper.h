#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "host/online/WevoraApi.h"

namespace tovimar::host {

/// Requests that mods define under a name, for anybody to make: `Use<HttpWrapper>()`.
class HttpWrapper {
 public:
  using Answer = wevora::Answer;

  struct Api {
    std::string url;
    std::string method = "GET";
    /// The token goes only to the platform, whatever this says.
    bool tokenRequired = false;
    /// Parameters that each call starts from.
    Record configs;
    /// May change the parameters, or answer in the server's place.
    std::function<std::optional<Answer>(Record& parameters)> prepFunc;
    /// Sees the server's answer before the caller does.
    std::function<void(const Record& parameters, Answer& answer)> postFunc;
  };

  /// Replaces an earlier one of that name.
  void Create(std::string fullname, Api api) { apis_[std::move(fullname)] = std::move(api); }
  /// False for an unknown name. `done` may be called at once.
  bool Call(std::string_view fullname, const Record& parameters,
            std::function<void(const Answer&)> done);

  // A pair of hooks with which a call that passes `cached = true` gets the signed-in user's latest
  // good answer to the same request, if there is one.
  std::optional<Answer> DefaultPrepFunc(Record& parameters, std::string_view fullname) const;
  void DefaultPostFunc(const Record& parameters, const Answer& answer, std::string_view fullname);

 private:
  std::map<std::string, Api, std::less<>> apis_;
  std::map<std::string, Answer> cache_;
};

}  // namespace tovimar::host
