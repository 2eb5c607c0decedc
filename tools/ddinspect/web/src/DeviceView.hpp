#pragma once
// What the browser view shows and does, as JSON: the device's identity and icon, the menu
// tree from the root menu with values, edit descriptors and read-only flags, the status
// bytes decoded, checked writes and method runs, and the configuration saved, compared and
// loaded as ddinspect save, compare and load do it. It is the host: it owns the session (the
// reference host and, with --device, the device session) and is used on one thread only
// (HostThread), the one that made it.

#include <cstdint>
#include <map>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ConfigurationJob.hpp"
#include "ItemViews.hpp"
#include "Language.hpp"
#include "Output.hpp"
#include "Session.hpp"
#include "device/CommandLayouts.hpp"

namespace ddinspect::web {

/// An answer of the API: an HTTP status and a JSON body.
struct ApiAnswer {
  int status = 200;
  Json body;
};

/// Nothing reached the device: the link is the trouble, not the request. 502 when it failed
/// during the work, 503 while it stays lost: {"refused": false, "linkLost": true, "error"}.
ApiAnswer linkLostAnswer(int status, const std::string& reason);

struct ViewOptions {
  GlobalOptions global;               ///< --component, --device, --universal-only
  std::vector<std::string> settings;  ///< --set VARIABLE=VALUE, given to the host first
};

class DeviceView {
 public:
  /// Loads the component and prepares the host; with a device, tries to reach it (a device
  /// that does not answer is shown as a lost link and tried again on the next refresh).
  /// UsageError for a malformed --set or --device.
  explicit DeviceView(ViewOptions options);

  /// {"name", "maker", "description", "online", "device", "identity"}.
  Json device(Language language);
  /// The device icon as a BMP file (32 bits a pixel, transparency as alpha).
  std::vector<std::uint8_t> iconBmp();

  /// {"link": {"online", "ok", "error", "secure"}, "menu": tree, "status": [...], "header": {"values",
  /// "status": summary}, "refresh": {"transactions", "milliseconds", "at"} or null}. With
  /// `refresh` and a device, what `page` shows is read from the device first, in the fewest
  /// transactions: the header's values and status bytes, and the variables of the menu
  /// `page` names ("device": the identity values; "status": the status bytes alone; empty:
  /// every variable of the tree). Each value carries "readAt", the time it was last read
  /// from the device (null for none).
  Json view(Language language, bool refresh, const std::string& page = {});

  /// Writes `text` (as a person types it) to the variable `name`: refused with 400 for a
  /// value that cannot be read and 422 for one the variable does not take (nothing sent),
  /// else set in the host, or with a device sent and answered with the reply.
  ApiAnswer write(const std::string& name, const std::string& text, Language language);

  /// Runs the method `name` (404 for no such method): the builtins it called, the commands
  /// it sent with their response codes and texts, the values it saved, how it ended. With
  /// `abortAtFirstCheck` the first abort check answers aborted.
  ApiAnswer runMethod(const std::string& name, bool abortAtFirstCheck, Language language);

  /// The configuration document ddinspect save writes: read from the device in the fewest
  /// transactions, or without one the host's values (a configuration prepared offline).
  ApiAnswer configuration(Language language);

  /// Compares a saved document (`text`; `file` names it in messages) with the device's
  /// configuration, or without one with the host's values: {"left", "right", "differences"}
  /// as ddinspect compare --json gives them. 400 for a text that is no configuration, with
  /// the place named.
  ApiAnswer compare(std::string_view text, const std::string& file, Language language);

  /// Loads a saved document into the device, or with `options.dryRun` shows its plan and
  /// sends nothing: the report of ddinspect load --json. 400 for a text that is no
  /// configuration, 409 without a device and for a file of another device (with
  /// "otherRevision": true when only the device revision differs and `options.otherRevision`
  /// would load it), 422 with the report under "report" for values the device does not take
  /// (nothing sent).
  ApiAnswer load(std::string_view text, const std::string& file, const LoadOptions& options,
                 Language language);

 private:
  bool connect();
  Json refreshFromDevice(const std::string& page);
  /// Reads those of `names` a read command carries, and notes when each was read; a failing
  /// link is remembered.
  void readNow(std::vector<std::string> names);
  Json menuTree(ViewContext& context);
  Json statusBytes(ViewContext& context);
  Json header(ViewContext& context, const Json& status);
  /// A shown value with the time it was read from the device.
  Json withReadTime(Json value, const std::string& name) const;
  void addReadTimes(Json& menu) const;
  /// Runs `work`, which may talk to the device: a lost link is tried again first (503 while it
  /// stays lost), a link that fails during the work is remembered (502), and a request the
  /// device is not asked is 422.
  ApiAnswer withLink(const std::function<ApiAnswer()>& work);

  ViewOptions options_;
  Session session_;
  std::unique_ptr<dd::device::CommandLayouts> layouts_;
  std::string linkError_;  ///< empty while the link works
  std::vector<std::string> statusVariables_;
  std::vector<std::string> shown_;  ///< the variables of the tree last shown
  /// The variables each menu of the tree last shown holds itself, by menu name.
  std::map<std::string, std::vector<std::string>, std::less<>> pageVariables_;
  /// When each variable was last read from the device (UTC).
  std::map<std::string, std::string, std::less<>> readAt_;
  /// The unit variable of each variable a unit relation names.
  std::map<std::string, std::string, std::less<>> units_;
  Json lastRefresh_;
  std::set<std::string, std::less<>> readable_;  ///< by a read command, with a device
  std::set<std::string, std::less<>> writable_;  ///< by a write command
};

}  // namespace ddinspect::web
