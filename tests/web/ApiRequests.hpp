#pragma once
// The browser view's JSON API as the tests ask it: a server over this build's component on
// a free port of 127.0.0.1, and GETs and POSTs as the page sends them, answered with the
// status and the body read as JSON.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BuiltFiles.hpp"
#include "HttpTestClient.hpp"
#include "WebServer.hpp"

namespace dd::testing {

/// The server over the reference host alone, with `settings` given as --set.
inline ddinspect::web::ServerOptions offlineOptions(std::vector<std::string> settings = {}) {
  ddinspect::web::ServerOptions options;
  options.listen = {"127.0.0.1", 0};
  options.view.global.component = dd::built::kComponentFile;
  options.view.settings = std::move(settings);
  return options;
}

/// The origin of the server's own page.
inline std::string origin(const ddinspect::web::WebServer& server) {
  return "http://127.0.0.1:" + std::to_string(server.port());
}

/// An answer of the API: its status (0 when none came), its body read as JSON (discarded
/// when it is none) and the reply as it came.
struct Answer {
  int status = 0;
  nlohmann::json body;
  HttpReply reply;
};

inline Answer answerOf(const std::optional<HttpReply>& reply) {
  if (!reply) return {};
  return {reply->status, nlohmann::json::parse(reply->body, nullptr, false), *reply};
}

inline Answer get(const ddinspect::web::WebServer& server, const std::string& path,
                  const HttpHeaders& headers = {}) {
  return answerOf(exchange(server.port(), {"GET", path, headers, ""}));
}

/// A POST of `body` as it is, from the page's own origin unless `headers` say otherwise.
inline Answer postText(const ddinspect::web::WebServer& server, const std::string& path,
                       std::string body, std::optional<HttpHeaders> headers = std::nullopt) {
  const HttpHeaders sent = headers ? *headers : HttpHeaders{{"Origin", origin(server)}};
  return answerOf(exchange(server.port(), {"POST", path, sent, std::move(body)}));
}

/// A POST of `body` as the page sends it.
inline Answer post(const ddinspect::web::WebServer& server, const std::string& path,
                   const nlohmann::json& body, std::optional<HttpHeaders> headers = std::nullopt) {
  return postText(server, path, body.dump(), std::move(headers));
}

}  // namespace dd::testing
