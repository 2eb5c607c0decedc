/*
 * Sets the headers every answer of the browser view carries and builds the bodiless answers for
 * routing and parse failures.
 */
#include "HttpMessages.hpp"

namespace ddinspect::web {

void addSecurityHeaders(HttpResponse& response) {
  response.set(http::field::cache_control, "no-store");
  response.set("X-Content-Type-Options", "nosniff");
  response.set("X-Frame-Options", "DENY");
  response.set("Referrer-Policy", "same-origin");
  response.set("Content-Security-Policy",
               "default-src 'self'; img-src 'self'; frame-ancestors 'none'");
}

HttpResponse emptyAnswer(http::status status) {
  // Beast writes the HTTP version as major times ten plus minor, so 11 is HTTP/1.1.
  HttpResponse response(status, 11);
  addSecurityHeaders(response);
  return response;
}

}  // namespace ddinspect::web
