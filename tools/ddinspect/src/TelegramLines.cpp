#include "TelegramLines.hpp"

#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include "Session.hpp"
#include "TelegramInput.hpp"
#include "TelegramJson.hpp"
#include "TelegramText.hpp"

namespace ddinspect {
namespace {

std::string trimmedLine(const std::string& line) {
  const auto first = line.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = line.find_last_not_of(" \t\r\n");
  return line.substr(first, last - first + 1);
}

// The request a following reply may answer: a reply of status alone does not tell its
// transaction, the request before it does. A line that is no telegram leaves it as it is.
class RequestPairing {
 public:
  // The transaction of the request that `telegram` answers: when it is a reply and the
  // telegram before it was that request.
  std::optional<int> transactionFor(const dd::device::TelegramFrame& telegram) const {
    const auto& frame = telegram.frame;
    if (last_ && frame.type == dd::hart::FrameType::Reply && frame.command == last_->command &&
        frame.address.sameDevice(last_->address)) {
      return last_->transaction;
    }
    return std::nullopt;
  }

  void decoded(const dd::device::DecodedTelegram& telegram) {
    if (telegram.frame.type == dd::hart::FrameType::Request) {
      last_ = LastRequest{telegram.frame.address, telegram.frame.command, telegram.transaction};
    } else {
      last_.reset();
    }
  }

 private:
  struct LastRequest {
    dd::hart::Address address;
    int command = -1;
    std::optional<int> transaction;
  };
  std::optional<LastRequest> last_;
};

}  // namespace

void decodeTelegramLines(std::istream& in, bool json, ViewContext& context,
                         dd::device::CommandLayouts& layouts) {
  Json telegrams = Json::array();
  RequestPairing pairing;
  int lineNumber = 0;
  int failed = 0;
  int shown = 0;
  std::string line;
  while (std::getline(in, line)) {
    ++lineNumber;
    const std::string text = trimmedLine(line);
    if (text.empty() || text.starts_with('#')) continue;
    try {
      auto frame = telegramFrame(text);
      const auto request = pairing.transactionFor(frame);
      const auto telegram = dd::device::decodeTelegram(layouts, std::move(frame), request);
      pairing.decoded(telegram);
      Json entry{{"line", lineNumber}};
      entry.update(telegramJson(context, telegram));
      if (json) {
        telegrams.push_back(std::move(entry));
      } else {
        if (shown > 0) std::cout << '\n';
        std::cout << "line " << lineNumber << ": ";
        printTelegram(entry, std::cout);
      }
      ++shown;
    } catch (const UsageError& e) {
      ++failed;
      if (json) telegrams.push_back(Json{{"line", lineNumber}, {"error", e.what()}});
      std::cerr << "ddinspect: line " << lineNumber << ": " << e.what() << '\n';
    }
  }
  if (shown + failed == 0) throw UsageError("no telegram on standard input");
  if (json) printJson(Json{{"telegrams", telegrams}});
  if (failed > 0) {
    throw UsageError(std::to_string(failed) + " of " + std::to_string(shown + failed) +
                     " telegrams could not be decoded");
  }
}

}  // namespace ddinspect
