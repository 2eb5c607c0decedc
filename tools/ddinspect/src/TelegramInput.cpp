#include "TelegramInput.hpp"

#include <utility>

#include "Session.hpp"

namespace ddinspect {

dd::device::TelegramFrame telegramFrame(const std::string& hex) {
  // A trace line says after a '#' which way the telegram went.
  const auto bytes = dd::device::parseHexBytes(hex.substr(0, hex.find('#')));
  if (!bytes) throw UsageError(bytes.error().message);
  auto telegram = dd::device::readTelegramFrame(*bytes);
  if (!telegram) throw UsageError("the bytes are no HART frame: " + telegram.error().message);
  return std::move(*telegram);
}

}  // namespace ddinspect
