// ddinspect audit-log: the sessions a secure HART-IP server recorded, newest first.

#include <iostream>
#include <string>
#include <vector>

#include "Commands.hpp"
#include "Output.hpp"
#include "TextTable.hpp"
#include "device/DeviceSession.hpp"
#include "device/DeviceUrl.hpp"
#include "hart/AuditLog.hpp"

namespace ddinspect {
namespace {

namespace status = dd::hart::ip::session_status;
namespace server = dd::hart::ip::server_status;

// Maps the five known session status bits, in a fixed order, to one text each. Bits outside those
// five are dropped, and with no known bit set the array is empty. With kWritesMade and kAborted
// set, the array holds the kWritesMade text and then the kAborted text.
Json statusWords(std::uint16_t bits) {
  Json words = Json::array();
  for (const std::uint16_t bit : {status::kWritesMade, status::kBadInitiate, status::kAborted,
                                  status::kTimedOut, status::kInsecure}) {
    if ((bits & bit) != 0) words.push_back(dd::hart::ip::sessionStatusText(bit));
  }
  return words;
}

// Builds one object per record in the log's own order. A disconnect time of 0 becomes null, the
// same case the table shows as "open".
Json auditJson(const dd::hart::ip::AuditLog& log) {
  Json sessions = Json::array();
  for (const auto& record : log.records) {
    sessions.push_back({
        {"client", record.clientAddress()},
        {"clientPort", record.clientPort},
        {"serverPort", record.serverPort},
        {"connected", utcTime(record.connectTime)},
        {"disconnected",
         record.disconnectTime == 0 ? Json(nullptr) : Json(utcTime(record.disconnectTime))},
        {"status", statusWords(record.sessionStatus)},
        {"configurationChanges",
         {{"atStart", record.configChangesAtStart}, {"atEnd", record.configChangesAtEnd}}},
        {"requests", record.requestCount},
        {"responses", record.responseCount},
        {"publishes", record.publishCount},
    });
  }
  // The two server flags are reported as booleans, each tested bit by bit from serverStatus.
  return {
      {"server",
       {{"poweredUp", utcTime(log.powerUpTime)},
        {"keysChanged", utcTime(log.lastSecurityChange)},
        {"secureSessions", (log.serverStatus & server::kSecureSessions) != 0},
        {"secureOnly", (log.serverStatus & server::kSecureOnly) != 0}}},
      {"sessions", sessions},
  };
}

void printAudit(const dd::hart::ip::AuditLog& log, std::ostream& out) {
  const bool secureOnly = (log.serverStatus & server::kSecureOnly) != 0;
  out << "server powered up " << utcTime(log.powerUpTime) << ", keys changed "
      << utcTime(log.lastSecurityChange) << ", "
      << (secureOnly ? "secure sessions only" : "secure and version 1 sessions") << '\n';
  // Only a count of exactly 1 takes the singular, so 0 prints "0 sessions".
  out << log.records.size() << (log.records.size() == 1 ? " session" : " sessions")
      << ", newest first:\n";
  std::vector<TextRow> rows{{"client", "server port", "connected", "disconnected", "requests",
                             "responses", "config changes", "status"}};
  for (const auto& record : log.records) {
    // Unlike statusWords, this passes the whole bit set to sessionStatusText at once, and an empty
    // text is shown as "-".
    const std::string status = dd::hart::ip::sessionStatusText(record.sessionStatus);
    // Each row keeps the header's eight columns. Configuration changes read as start then end,
    // e.g. "3 to 5".
    rows.push_back({record.clientAddress() + " port " + std::to_string(record.clientPort),
                    std::to_string(record.serverPort), utcTime(record.connectTime),
                    record.disconnectTime == 0 ? "open" : utcTime(record.disconnectTime),
                    std::to_string(record.requestCount), std::to_string(record.responseCount),
                    std::to_string(record.configChangesAtStart) + " to " +
                        std::to_string(record.configChangesAtEnd),
                    status.empty() ? "-" : status});
  }
  printTable(out, rows, "  ");
}

}  // namespace

void addAuditLogCommand(CLI::App& app, Session& session) {
  auto* command = app.add_subcommand(
      "audit-log",
      "Read the audit log of the HART-IP server --device names: its last sessions, who "
      "opened them, when, and how they ended. Needs a secure session (hart-ips:// or "
      "hart-ips+udp://)");
  // The callback holds the session by reference, so the session must outlive every run of the
  // parsed command.
  command->callback([&session] {
    requireDevice(session, "audit-log");
    auto url = dd::device::parseDeviceUrl(session.options.device);
    // A bad URL is the caller's usage mistake. A link or read failure instead becomes a
    // DeviceError that carries the error code and a prefix naming the URL or audit-log.
    if (!url) throw UsageError("--device " + url.error().message);
    auto link = dd::device::openLink(*url, session.wireTap(*url));
    if (!link)
      throw dd::device::DeviceError(link.error().code, url->text + ": " + link.error().message);
    const auto log = (*link)->readAuditLog();
    if (!log) throw dd::device::DeviceError(log.error().code, "audit-log: " + log.error().message);
    // With --json the structure from auditJson is printed; otherwise the same log is printed as a
    // table.
    if (session.options.json) {
      printJson(auditJson(*log));
    } else {
      printAudit(*log, std::cout);
    }
  });
}

}  // namespace ddinspect
