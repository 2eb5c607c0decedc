/*
 * Routes the browser view's requests. handle() first screens each request: the Host must be
 * allowed, the token accepted, and any method other than GET or HEAD must come from the same
 * origin. route() then serves page files directly and hands every /api call to the host thread
 * through onHost, whose work returns an HttpResponse or throws. A bad language or malformed POST
 * body is answered with 400 on the calling thread before any host work is posted. A request
 * carrying ?token= gets that token back as an HttpOnly cookie, which givenToken reads on later
 * requests.
 */
#include "RequestRouter.hpp"

#include <exception>
#include <utility>

#include "PageFiles.hpp"
#include "hostmodel/Error.hpp"

namespace ddinspect::web {
namespace {

constexpr std::string_view kTokenCookie = "ddinspect_token";
constexpr const char* kNoLanguage = "lang: use en, fr, de or kt";

// Takes the status as a plain int so that ApiAnswer statuses pass straight through, cast to
// http::status.
HttpResponse jsonAnswer(int status, const Json& body) {
  HttpResponse response(static_cast<http::status>(status), 11);
  response.set(http::field::content_type, "application/json; charset=utf-8");
  response.body() = body.dump();
  return response;
}

// Every refusal has the shape {"refused": true, "error": reason}, the same shape HttpServer uses
// for its 503 answers.
HttpResponse refusalAnswer(int status, const std::string& reason) {
  return jsonAnswer(status, Json{{"refused", true}, {"error", reason}});
}

// Copies the bytes into the string body, so the answer owns its own data.
HttpResponse bytesAnswer(std::string_view contentType, const void* bytes, std::size_t size) {
  HttpResponse response(http::status::ok, 11);
  response.set(http::field::content_type, contentType);
  response.body().assign(static_cast<const char*>(bytes), size);
  return response;
}

std::string headerValue(const HttpRequest& request, http::field field) {
  // A header the request lacks yields an empty string.
  return std::string(request[field]);
}

// The token a request carries: "Authorization: Bearer T", else ?token=T, else the cookie
// the page got when it was first opened with ?token=T.
std::string givenToken(const HttpRequest& request, const RequestTarget& target) {
  const std::string authorization = headerValue(request, http::field::authorization);
  // Only the exact prefix "Bearer " with one space counts; for example, "Bearer abc" gives "abc".
  if (authorization.starts_with("Bearer ")) return authorization.substr(7);
  // The query is checked before the cookie, so a fresh ?token= wins over an older cookie.
  if (target.has("token")) return target.value("token");
  const std::string cookies = headerValue(request, http::field::cookie);
  const std::string wanted = std::string(kTokenCookie) + "=";
  std::size_t start = 0;
  while (start < cookies.size()) {
    auto end = cookies.find(';', start);
    if (end == std::string::npos) end = cookies.size();
    // The cookie header is split on ';' and leading spaces are stripped. For example, "a=1;
    // ddinspect_token=xyz" yields "xyz", and the first matching cookie wins.
    std::string_view cookie(cookies.data() + start, end - start);
    while (cookie.starts_with(' ')) cookie.remove_prefix(1);
    if (cookie.starts_with(wanted)) return std::string(cookie.substr(wanted.size()));
    start = end + 1;
  }
  return {};
}

// The language a request asks for (?lang=), else the page's first one. Nothing for a code
// that is no language.
std::optional<Language> requestLanguage(const RequestTarget& target, const std::string& first) {
  // An unknown ?lang= code gives nothing rather than falling back to first, so the callers answer
  // 400.
  return parseLanguage(target.has("lang") ? target.value("lang") : first);
}

// The JSON object a POST carries; nothing for a body that is no JSON object.
std::optional<Json> jsonBody(const HttpRequest& request) {
  // Passing false as the third argument makes parse return a discarded value instead of throwing
  // on bad JSON.
  Json body = Json::parse(request.body(), nullptr, false);
  if (body.is_discarded() || !body.is_object()) return std::nullopt;
  return body;
}

std::optional<std::string> stringField(const Json& body, const char* key) {
  const auto found = body.find(key);
  // A field that is present but is not a string counts as missing.
  if (found == body.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

// The file name a saved configuration is offered under: "<tag>-<date>.json", the tag in
// letters, digits, '.', '-' and '_' only ("configuration" without one).
std::string downloadName(const Json& document) {
  std::string name;
  const Json& tag = document["device"]["tag"];
  if (tag.is_string()) {
    for (const char c : tag.get<std::string>()) {
      const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
      // Each run of rejected characters collapses to a single '_', and none is added at the start;
      // for example, the tag "PH 08/15" gives "PH_08_15".
      if (kept) {
        name += c;
      } else if (!name.empty() && name.back() != '_') {
        name += '_';
      }
    }
    while (!name.empty() && (name.back() == '_' || name.back() == '.')) name.pop_back();
    while (!name.empty() && name.front() == '.') name.erase(0, 1);
  }
  // A missing or non-string tag, or one with nothing kept, falls back to "configuration".
  if (name.empty()) name = "configuration";
  // readAt is "2026-12-14T09:30:00.000Z": the date is its first ten characters.
  const Json& readAt = document["readAt"];
  // A readAt shorter than ten characters adds no date, so the name is just "<tag>.json".
  if (readAt.is_string() && readAt.get<std::string>().size() >= 10) {
    name += "-" + readAt.get<std::string>().substr(0, 10);
  }
  return name + ".json";
}

// The saved document a plan or load carries: the JSON object, or the text of its file.
std::optional<std::string> documentText(const Json& body) {
  const auto found = body.find("document");
  if (found == body.end()) return std::nullopt;
  if (found->is_string()) return found->get<std::string>();
  // An object is dumped again with an indent of 2, so both forms reach load as the text of a file.
  if (found->is_object()) return found->dump(2);
  return std::nullopt;
}

// The name a saved document goes by in messages: ?file=NAME, else "the file".
std::string documentName(const RequestTarget& target) {
  // An empty ?file= also falls back to "the file".
  const std::string name = target.has("file") ? target.value("file") : std::string();
  return name.empty() ? std::string("the file") : name;
}

// The value of a write as the command line takes it: a string as it is, a JSON number as its
// text (7.5 as "7.5"). Nothing for anything else.
std::optional<std::string> valueField(const Json& body) {
  const auto found = body.find("value");
  if (found == body.end()) return std::nullopt;
  if (found->is_string()) return found->get<std::string>();
  // dump() writes the number as JSON text, so 7.5 becomes "7.5" and 7 stays "7". Booleans, null,
  // arrays and objects give nothing.
  if (found->is_number()) return found->dump();
  return std::nullopt;
}

const PageFile* pageFileAt(const std::string& path) {
  for (const auto& file : pageFiles()) {
    // The index file is served at "/" only, not at "/index.html"; every other file is served at
    // its own path. The lookup is a linear scan.
    if (path == (file.path == "/index.html" ? std::string_view("/") : file.path)) return &file;
  }
  return nullptr;
}

}  // namespace

RequestRouter::RequestRouter(const AccessPolicy& policy, HostThread& hostThread, DeviceView& view,
                             std::string firstLanguage)
    : policy_(policy),
      hostThread_(hostThread),
      view_(view),
      firstLanguage_(std::move(firstLanguage)) {}

void RequestRouter::handle(HttpRequest request, Respond respond) {
  const RequestTarget target = parseTarget(request.target());
  // Screening comes before routing, so a refused request never reaches any route, not even one
  // that would answer 404.
  if (auto refused = screen(request, target)) {
    respond(std::move(*refused));
    return;
  }
  // Runs only when a token is required and the query names one. The cookie holds whatever
  // givenToken returns, which is the Authorization token when that header is also present, since
  // the header is read first.
  if (policy_.tokenRequired() && target.has("token")) {
    // The page's own requests carry the token from now on without showing it.
    std::string cookie = std::string(kTokenCookie) + "=" + givenToken(request, target) +
                         "; Path=/; HttpOnly; SameSite=Strict";
    // Wrapping respond puts the cookie on whatever answer route produces, including a 404 or an
    // error from the host thread.
    respond = [respond = std::move(respond), cookie = std::move(cookie)](HttpResponse answer) {
      answer.set(http::field::set_cookie, cookie);
      respond(std::move(answer));
    };
  }
  route(request, target, std::move(respond));
}

HttpResponse RequestRouter::tooLarge(const HttpRequest& header) {
  // The header has no body, but it still passes the same checks first, so a request failing on
  // host or token gets that refusal instead of 413.
  if (auto refused = screen(header, parseTarget(header.target()))) return std::move(*refused);
  return HttpResponse(http::status::payload_too_large, 11);
}

bool RequestRouter::carriesDocument(const HttpRequest& header) const {
  // Every POST under /api/configuration/ (compare, plan, load and any unknown name) may carry a
  // document-sized body. The decision reads the header only, before any body is read.
  return header.method() == http::verb::post &&
         parseTarget(header.target()).path.starts_with("/api/configuration/");
}

std::optional<HttpResponse> RequestRouter::screen(const HttpRequest& request,
                                                  const RequestTarget& target) const {
  const std::string host = headerValue(request, http::field::host);
  // A missing Host header reaches hostAllowed as an empty string.
  if (!policy_.hostAllowed(host)) {
    return refusalAnswer(421, "this server does not answer for the host \"" + host + "\"");
  }
  if (!policy_.tokenAccepted(givenToken(request, target))) {
    return refusalAnswer(401,
                         "this server asks for its access token: open the address with "
                         "?token= that ddinspect serve printed, or send Authorization: Bearer "
                         "TOKEN");
  }
  const auto method = request.method();
  if (method != http::verb::get && method != http::verb::head &&
      !policy_.sameOrigin(host, headerValue(request, http::field::origin),
                          headerValue(request, http::field::referer))) {
    // GET and HEAD skip this check; any other method must satisfy sameOrigin against the Origin or
    // Referer header.
    return refusalAnswer(403, "a change is accepted from this server's own page only");
  }
  return std::nullopt;
}

void RequestRouter::route(const HttpRequest& request, const RequestTarget& target,
                          Respond respond) {
  const auto method = request.method();
  const std::string& path = target.path;
  // HEAD takes the same routes as GET and gets the same answer built.
  if (method == http::verb::get || method == http::verb::head) {
    if (const PageFile* file = pageFileAt(path)) {
      respond(bytesAnswer(file->contentType, file->bytes.data(), file->bytes.size()));
      return;
    }
    // Each route returns right after handing respond on, so a matched request never falls through
    // to the 404 below.
    if (path == "/api/device") return device(target, std::move(respond));
    if (path == "/api/view") return view(target, std::move(respond));
    // The tab's icon: browsers ask for /favicon.ico whatever the page names.
    if (path == "/api/icon.bmp" || path == "/favicon.ico") return icon(std::move(respond));
    if (path == "/api/configuration") return saveConfiguration(target, std::move(respond));
  } else if (method == http::verb::post) {
    if (path == "/api/write") return write(request, target, std::move(respond));
    if (path == "/api/method") return runMethod(request, target, std::move(respond));
    if (path == "/api/configuration/compare")
      return compareConfiguration(request, target, std::move(respond));
    if (path == "/api/configuration/plan")
      return loadConfiguration(request, target, true, std::move(respond));
    if (path == "/api/configuration/load")
      return loadConfiguration(request, target, false, std::move(respond));
  }
  // Unknown paths, and methods other than GET, HEAD and POST, all get 404.
  respond(HttpResponse(http::status::not_found, 11));
}

template <class Work>
void RequestRouter::onHost(Respond respond, Work work) {
  // Runs the work on the host thread and calls respond there. A UsageError becomes 400, while a
  // dd::Error or any other std::exception becomes 500 with its message.
  hostThread_.post([respond = std::move(respond), work = std::move(work)]() mutable {
    HttpResponse answer;
    try {
      answer = work();
    } catch (const UsageError& e) {
      answer = refusalAnswer(400, e.what());
    } catch (const dd::Error& e) {
      answer = refusalAnswer(500, e.description());
    } catch (const std::exception& e) {
      answer = refusalAnswer(500, e.what());
    }
    respond(std::move(answer));
  });
}

void RequestRouter::device(const RequestTarget& target, Respond respond) {
  const auto language = requestLanguage(target, firstLanguage_);
  if (!language) return respond(jsonAnswer(400, Json{{"error", kNoLanguage}}));
  // The language is copied into the closure because target lives only until this call returns.
  onHost(std::move(respond), [this, language = *language] {
    Json body = view_.device(language);
    // Reports the server's first language whatever language ?lang= asked for.
    body["language"] = firstLanguage_;
    return jsonAnswer(200, body);
  });
}

void RequestRouter::view(const RequestTarget& target, Respond respond) {
  const auto language = requestLanguage(target, firstLanguage_);
  if (!language) return respond(jsonAnswer(400, Json{{"error", kNoLanguage}}));
  // Only refresh=1 counts as true. The page value is copied now, before target goes away.
  const bool refresh = target.value("refresh") == "1";
  onHost(std::move(respond), [this, language = *language, refresh, page = target.value("page")] {
    return jsonAnswer(200, view_.view(language, refresh, page));
  });
}

void RequestRouter::icon(Respond respond) {
  onHost(std::move(respond), [this] {
    const auto bytes = view_.iconBmp();
    // An empty vector from iconBmp is answered as 404.
    if (bytes.empty()) return refusalAnswer(404, "the component has no device icon");
    return bytesAnswer("image/bmp", bytes.data(), bytes.size());
  });
}

void RequestRouter::write(const HttpRequest& request, const RequestTarget& target,
                          Respond respond) {
  const auto language = requestLanguage(target, firstLanguage_);
  const auto body = jsonBody(request);
  auto name = body ? stringField(*body, "name") : std::nullopt;
  auto value = body ? valueField(*body) : std::nullopt;
  // The language is checked before the body, so a bad lang is reported even when the body is also
  // bad.
  if (!language) return respond(jsonAnswer(400, Json{{"refused", true}, {"error", kNoLanguage}}));
  if (!name || !value) {
    return respond(jsonAnswer(
        400, Json{{"refused", true},
                  {"error",
                   "send {\"name\": \"VARIABLE\", \"value\": ...} with the value as a string "
                   "(\"mV\", \"PH-0815\", \"7.5\") or a number (7.5)"}}));
  }
  // The name and value are moved into the closure, which owns them until the host thread runs it.
  onHost(std::move(respond),
         [this, language = *language, name = std::move(*name), value = std::move(*value)] {
           const ApiAnswer result = view_.write(name, value, language);
           return jsonAnswer(result.status, result.body);
         });
}

void RequestRouter::runMethod(const HttpRequest& request, const RequestTarget& target,
                              Respond respond) {
  const auto language = requestLanguage(target, firstLanguage_);
  const auto body = jsonBody(request);
  auto name = body ? stringField(*body, "name") : std::nullopt;
  if (!language || !name) {
    return respond(jsonAnswer(400, Json{{"refused", true}, {"error", "send {\"name\": ...}"}}));
  }
  // body is known to be an object here because name was found. abort is true only for a JSON true;
  // a missing, string or numeric field counts as false.
  const auto abortField = body->find("abort");
  const bool abort =
      abortField != body->end() && abortField->is_boolean() && abortField->get<bool>();
  onHost(std::move(respond), [this, language = *language, name = std::move(*name), abort] {
    const ApiAnswer result = view_.runMethod(name, abort, language);
    return jsonAnswer(result.status, result.body);
  });
}

void RequestRouter::saveConfiguration(const RequestTarget& target, Respond respond) {
  const auto language = requestLanguage(target, firstLanguage_);
  if (!language) return respond(jsonAnswer(400, Json{{"error", kNoLanguage}}));
  onHost(std::move(respond), [this, language = *language] {
    const ApiAnswer result = view_.configuration(language);
    HttpResponse answer = jsonAnswer(result.status, result.body);
    // Only a 200 becomes a download: the body is dumped again with indentation and a trailing
    // newline, under downloadName's file name. Any other status stays plain JSON.
    if (result.status == 200) {
      // The file as ddinspect save writes it.
      answer.body() = result.body.dump(2) + "\n";
      answer.set(http::field::content_disposition,
                 "attachment; filename=\"" + downloadName(result.body) + "\"");
    }
    return answer;
  });
}

void RequestRouter::compareConfiguration(const HttpRequest& request, const RequestTarget& target,
                                         Respond respond) {
  const auto language = requestLanguage(target, firstLanguage_);
  if (!language) return respond(jsonAnswer(400, Json{{"error", kNoLanguage}}));
  onHost(std::move(respond),
         [this, language = *language, text = request.body(), file = documentName(target)] {
           const ApiAnswer result = view_.compare(text, file, language);
           return jsonAnswer(result.status, result.body);
         });
}

void RequestRouter::loadConfiguration(const HttpRequest& request, const RequestTarget& target,
                                      bool dryRun, Respond respond) {
  const auto language = requestLanguage(target, firstLanguage_);
  const auto body = jsonBody(request);
  auto text = body ? documentText(*body) : std::nullopt;
  // A missing document, or one that is neither a string nor an object, is refused here before the
  // host thread is involved.
  if (!language || !text) {
    return respond(jsonAnswer(400, Json{{"refused", true},
                                        {"error",
                                         "send {\"document\": the saved document, "
                                         "\"otherRevision\": true or false}"}}));
  }
  const auto otherRevision = body->find("otherRevision");
  LoadOptions options;
  options.dryRun = dryRun;
  // otherRevision is true only when given as a JSON true; otherwise it stays false.
  options.otherRevision =
      otherRevision != body->end() && otherRevision->is_boolean() && otherRevision->get<bool>();
  onHost(std::move(respond), [this, language = *language, text = std::move(*text),
                              file = documentName(target), options] {
    const ApiAnswer result = view_.load(text, file, options, language);
    return jsonAnswer(result.status, result.body);
  });
}

}  // namespace ddinspect::web
