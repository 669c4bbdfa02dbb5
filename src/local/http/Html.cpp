/*
 * Builds the two answers meant for a browser, a small page and a redirect to another address.
 */
#include "local/http/Html.h"

#include "engine/data/Xml.h"

namespace tovimar::local {

Reply WebPage(std::string_view title, std::string_view body) {
  // The title is escaped once and fills both places of {0}; {1} takes the body as it stands.
  return Reply::Text(
      200,
      fmt::format(
          "<!DOCTYPE html>\n<html lang=\"zh\"><head><meta charset=\"utf-8\"><title>{0}</title>"
          "</head>\n<body style=\"font-family: sans-serif; max-width: 40em; margin: 2em auto\">"
          "<h1>{0}</h1>\n{1}\n</body></html>\n",
          xml::Escape(title), body),
      "text/html; charset=utf-8");
}

Reply Redirect(std::string address) {
  return {.status = 302, .headers = {{"Location", std::move(address)}}};
}

}  // namespace tovimar::local
