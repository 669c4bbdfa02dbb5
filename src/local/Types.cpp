/*
 * Matches requests against a filter and decodes recorded bodies.
 */
#include "local/Types.h"

#include "engine/core/Text.h"
#include "engine/data/Json.h"

namespace tovimar::local {

bool RequestFilter::Accepts(const net::IncomingRequest& request) const {
  // The "?" returns only with a query: "/a" and "x=1" are searched as "/a?x=1", so a target may
  // span both.
  const std::string query = request.rawQuery.empty() ? "" : "?" + request.rawQuery;
  return (method.empty() || method == request.method) &&
         text::Contains(request.rawPath + query, target);
}

Value RecordedRequest::Json() const { return json::Decode(body).ValueOr({}); }

}  // namespace tovimar::local
