/*
 * Formatting helpers shared by the commands: JSON on stdout, key and value rows in aligned
 * columns, a build's diagnostic lines, flag masks in hex, text in quotes with escapes, and UTC
 * times. Each function stands alone and keeps no state between calls.
 */
#include "Output.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>

#include <fmt/format.h>

namespace ddinspect {

void printJson(const Json& document) { std::cout << document.dump(2) << '\n'; }

void printFields(std::ostream& out, const std::vector<std::pair<std::string, std::string>>& rows,
                 std::string_view indent) {
  // The widest key sets the column. With keys "id" and "label" the width is 5, so "id" is followed
  // by 5 spaces (5 - 2 + 2) and "label" by 2, and every value starts in the same column.
  std::size_t width = 0;
  for (const auto& row : rows) width = std::max(width, row.first.size());
  for (const auto& [key, value] : rows) {
    out << indent << key << std::string(width - key.size() + 2, ' ') << value << '\n';
  }
}

void printDiagnostics(const Json& lines, std::ostream& out) {
  // An empty log prints nothing, not even the heading, so a view without diagnostics adds no
  // lines.
  if (lines.empty()) return;
  out << "diagnostic log:\n";
  for (const auto& line : lines) out << "  " << line.get<std::string>() << '\n';
}

std::string hexMask(std::uint32_t mask) {
  char text[16];
  // %02X pads to two digits but never cuts: 4 gives "0x04" and 0x1234 gives "0x1234". The 16 bytes
  // hold "0x", the eight digits a 32-bit value can reach, and the terminator.
  std::snprintf(text, sizeof text, "0x%02X", mask);
  return text;
}

std::string quote(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // Other control bytes below 0x20 become \x and two lowercase hex digits, so byte 1 becomes
        // \x01. The cast to unsigned char keeps bytes 0x80 and above, which are negative where
        // char is signed, out of this branch, so they pass through unchanged.
        if (static_cast<unsigned char>(c) < 0x20) {
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += hex;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string utcTime(std::uint64_t secondsSince1970) {
  const auto seconds = static_cast<std::time_t>(secondsSince1970);
  std::tm utc{};
  // When the seconds cannot be turned into a calendar time, the bare number is returned in place
  // of the formatted text.
  if (gmtime_r(&seconds, &utc) == nullptr) return std::to_string(secondsSince1970);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::string utcTimestamp() {
  const auto now = std::chrono::system_clock::now();
  const auto seconds = std::chrono::system_clock::to_time_t(now);
  // to_time_t keeps whole seconds only, so the milliseconds are taken separately as the remainder
  // of the epoch count: 1234567 ms gives 567, printed as ".567".
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  return fmt::format("{}.{:03}Z", text, millis);
}

}  // namespace ddinspect
