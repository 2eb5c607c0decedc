#pragma once
// What the browser view answers: the checks every request passes first, in this order (its
// Host header names this server, it carries the access token when one is required, and a
// request that changes something comes from the page's own origin), then the page's files
// and the JSON API. Every use of the host is handed to the host thread, which completes the
// answer; nothing here waits for it.
//
// API (JSON; ?lang=en|fr|de|kt selects the language of every text):
//   GET  /api/device            name, maker, identity values, the device's command 0 answer
//   GET  /api/view?refresh=1    link state, the menu tree with values, the status bytes
//   GET  /api/icon.bmp          the device icon of the component's resources
//   POST /api/write             {"name", "value"}: checked, then set or sent
//   POST /api/method            {"name", "abort"}: runs a method, after the page confirmed
//   GET  /api/configuration     the configuration document ddinspect save writes, offered as
//                               the download "<tag>-<date>.json"
//   POST /api/configuration/compare   the body is a saved document: how the device differs
//   POST /api/configuration/plan      {"document", "otherRevision"}: what a load would write,
//                                     nothing sent
//   POST /api/configuration/load      {"document", "otherRevision"}: loads it and reports
//                               each variable's outcome
// A saved document is given as the JSON object or as the text of its file (so that a file
// that is no JSON is answered with its own line and column); ?file=NAME names it in
// messages. These POSTs may carry a body of ServerLimits::largestDocument.
// A GET route answers HEAD too; anything else is 404.

#include <optional>
#include <string>

#include "AccessPolicy.hpp"
#include "DeviceView.hpp"
#include "HostThread.hpp"
#include "HttpMessages.hpp"
#include "RequestTarget.hpp"

namespace ddinspect::web {

class RequestRouter final : public RequestHandler {
 public:
  /// `view` is used on `hostThread` only; all three outlive the router's answers.
  /// `firstLanguage` is the page's first language, valid.
  RequestRouter(const AccessPolicy& policy, HostThread& hostThread, DeviceView& view,
                std::string firstLanguage);

  void handle(HttpRequest request, Respond respond) override;
  HttpResponse tooLarge(const HttpRequest& header) override;
  bool carriesDocument(const HttpRequest& header) const override;

 private:
  std::optional<HttpResponse> screen(const HttpRequest& request, const RequestTarget& target) const;
  void route(const HttpRequest& request, const RequestTarget& target, Respond respond);
  void device(const RequestTarget& target, Respond respond);
  void view(const RequestTarget& target, Respond respond);
  void icon(Respond respond);
  void write(const HttpRequest& request, const RequestTarget& target, Respond respond);
  void runMethod(const HttpRequest& request, const RequestTarget& target, Respond respond);
  void saveConfiguration(const RequestTarget& target, Respond respond);
  void compareConfiguration(const HttpRequest& request, const RequestTarget& target,
                            Respond respond);
  void loadConfiguration(const HttpRequest& request, const RequestTarget& target, bool dryRun,
                         Respond respond);
  /// Runs `work` (which answers an HttpResponse) on the host thread and responds with its
  /// answer, or with a JSON refusal that says what went wrong.
  template <class Work>
  void onHost(Respond respond, Work work);

  const AccessPolicy& policy_;
  HostThread& hostThread_;
  DeviceView& view_;
  std::string firstLanguage_;
};

}  // namespace ddinspect::web
