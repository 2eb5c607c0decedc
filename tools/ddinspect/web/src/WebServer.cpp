#include "WebServer.hpp"

#include <httplib.h>

#include <stdexcept>

#include "PageFiles.hpp"
#include "hostmodel/Error.hpp"

namespace ddinspect::web {
namespace {

constexpr std::string_view kTokenCookie = "ddinspect_token";
constexpr std::size_t kLargestRequest = 16 * 1024;

void sendJson(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json; charset=utf-8");
}

void refuse(httplib::Response& res, int status, const std::string& reason) {
  sendJson(res, status, Json{{"refused", true}, {"error", reason}});
}

// The token a request carries: "Authorization: Bearer T", else ?token=T, else the cookie
// the page got when it was first opened with ?token=T.
std::string givenToken(const httplib::Request& req) {
  const std::string authorization = req.get_header_value("Authorization");
  if (authorization.starts_with("Bearer ")) return authorization.substr(7);
  if (req.has_param("token")) return req.get_param_value("token");
  const std::string cookies = req.get_header_value("Cookie");
  const std::string wanted = std::string(kTokenCookie) + "=";
  std::size_t start = 0;
  while (start < cookies.size()) {
    auto end = cookies.find(';', start);
    if (end == std::string::npos) end = cookies.size();
    std::string_view cookie(cookies.data() + start, end - start);
    while (cookie.starts_with(' ')) cookie.remove_prefix(1);
    if (cookie.starts_with(wanted)) return std::string(cookie.substr(wanted.size()));
    start = end + 1;
  }
  return {};
}

// The language a request asks for (?lang=), else the page's first one. Nothing for a code
// that is no language.
std::optional<Language> requestLanguage(const httplib::Request& req, const std::string& first) {
  return parseLanguage(req.has_param("lang") ? req.get_param_value("lang") : first);
}

// The JSON object a POST carries; nothing for a body that is no JSON object.
std::optional<Json> jsonBody(const httplib::Request& req) {
  Json body = Json::parse(req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) return std::nullopt;
  return body;
}

std::optional<std::string> stringField(const Json& body, const char* key) {
  const auto found = body.find(key);
  if (found == body.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

// Runs `work` (which answers an ApiAnswer) and sends what it answered; an error becomes a
// JSON answer that says what went wrong, never a dropped connection.
template <class Work>
void answer(httplib::Response& res, Work work) {
  try {
    const ApiAnswer result = work();
    sendJson(res, result.status, result.body);
  } catch (const UsageError& e) {
    refuse(res, 400, e.what());
  } catch (const dd::Error& e) {
    refuse(res, 500, e.description());
  } catch (const std::exception& e) {
    refuse(res, 500, e.what());
  }
}

}  // namespace

WebServer::WebServer(ServerOptions options) : options_(std::move(options)) {
  if (!parseLanguage(options_.language)) {
    throw UsageError("--lang " + options_.language + ": use en, fr, de or kt");
  }
  hostThread_.call([this] { view_ = std::make_unique<DeviceView>(options_.view); });
  server_ = std::make_unique<httplib::Server>();
  server_->set_payload_max_length(kLargestRequest);
  server_->set_read_timeout(5, 0);
  server_->set_write_timeout(5, 0);
  routes();
  const auto& listen = options_.listen;
  int bound = listen.port;
  if (listen.port == 0) {
    bound = server_->bind_to_any_port(listen.host);
  } else if (!server_->bind_to_port(listen.host, listen.port)) {
    bound = -1;
  }
  if (bound <= 0) {
    hostThread_.call([this] { view_.reset(); });
    throw std::runtime_error("cannot listen on " + listen.host + ":" + std::to_string(listen.port));
  }
  port_ = static_cast<std::uint16_t>(bound);
  policy_ = std::make_unique<AccessPolicy>(ListenAddress{listen.host, port_}, options_.token);
  listener_ = std::thread([this] { server_->listen_after_bind(); });
}

WebServer::~WebServer() {
  server_->stop();
  listener_.join();
  hostThread_.call([this] { view_.reset(); });
}

void WebServer::routes() {
  auto& server = *server_;
  server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("X-Frame-Options", "DENY");
    res.set_header("Referrer-Policy", "same-origin");
    res.set_header("Content-Security-Policy",
                   "default-src 'self'; img-src 'self'; frame-ancestors 'none'");
    const std::string host = req.get_header_value("Host");
    if (!policy_->hostAllowed(host)) {
      refuse(res, 421, "this server does not answer for the host \"" + host + "\"");
      return httplib::Server::HandlerResponse::Handled;
    }
    const std::string token = givenToken(req);
    if (!policy_->tokenAccepted(token)) {
      refuse(res, 401, "this server asks for its access token: open the address it printed");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (req.method != "GET" && req.method != "HEAD" &&
        !policy_->sameOrigin(host, req.get_header_value("Origin"), req.get_header_value("Referer"))) {
      refuse(res, 403, "a change is accepted from this server's own page only");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (policy_->tokenRequired() && req.has_param("token")) {
      // The page's own requests carry the token from now on without showing it.
      res.set_header("Set-Cookie", std::string(kTokenCookie) + "=" + token +
                                       "; Path=/; HttpOnly; SameSite=Strict");
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  for (const auto& file : pageFiles()) {
    const std::string path = file.path == "/index.html" ? "/" : std::string(file.path);
    server.Get(path, [&file](const httplib::Request&, httplib::Response& res) {
      res.set_content(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size(),
                      std::string(file.contentType));
    });
  }

  server.Get("/api/device", [this](const httplib::Request& req, httplib::Response& res) {
    answer(res, [&] {
      const auto language = requestLanguage(req, options_.language);
      if (!language) return ApiAnswer{400, Json{{"error", "lang: use en, fr, de or kt"}}};
      Json body = hostThread_.call([&] { return view_->device(*language); });
      body["language"] = options_.language;
      return ApiAnswer{200, body};
    });
  });
  server.Get("/api/view", [this](const httplib::Request& req, httplib::Response& res) {
    answer(res, [&] {
      const auto language = requestLanguage(req, options_.language);
      if (!language) return ApiAnswer{400, Json{{"error", "lang: use en, fr, de or kt"}}};
      const bool refresh = req.get_param_value("refresh") == "1";
      return ApiAnswer{200, hostThread_.call([&] { return view_->view(*language, refresh); })};
    });
  });
  server.Get("/api/icon.bmp", [this](const httplib::Request&, httplib::Response& res) {
    const auto bytes = hostThread_.call([&] { return view_->iconBmp(); });
    if (bytes.empty()) {
      refuse(res, 404, "the component has no device icon");
      return;
    }
    res.set_content(reinterpret_cast<const char*>(bytes.data()), bytes.size(), "image/bmp");
  });
  server.Post("/api/write", [this](const httplib::Request& req, httplib::Response& res) {
    answer(res, [&] {
      const auto language = requestLanguage(req, options_.language);
      const auto body = jsonBody(req);
      const auto name = body ? stringField(*body, "name") : std::nullopt;
      const auto value = body ? stringField(*body, "value") : std::nullopt;
      if (!language || !name || !value) {
        return ApiAnswer{400, Json{{"refused", true}, {"error", "send {\"name\": ..., \"value\": ...}"}}};
      }
      return hostThread_.call([&] { return view_->write(*name, *value, *language); });
    });
  });
  server.Post("/api/method", [this](const httplib::Request& req, httplib::Response& res) {
    answer(res, [&] {
      const auto language = requestLanguage(req, options_.language);
      const auto body = jsonBody(req);
      const auto name = body ? stringField(*body, "name") : std::nullopt;
      if (!language || !name) {
        return ApiAnswer{400, Json{{"refused", true}, {"error", "send {\"name\": ...}"}}};
      }
      const auto abortField = body->find("abort");
      const bool abort = abortField != body->end() && abortField->is_boolean() && abortField->get<bool>();
      return hostThread_.call([&] { return view_->runMethod(*name, abort, *language); });
    });
  });
}

}  // namespace ddinspect::web
