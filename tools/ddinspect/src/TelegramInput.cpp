#include "TelegramInput.hpp"

#include <utility>

#include "Session.hpp"

namespace ddinspect {

dd::device::TelegramFrame telegramFrame(const std::string& hex) {
  const auto bytes = dd::device::parseHexBytes(hex);
  if (!bytes) throw UsageError(bytes.error().message);
  auto telegram = dd::device::readTelegramFrame(*bytes);
  if (!telegram) throw UsageError("the bytes are no HART frame: " + telegram.error().message);
  return std::move(*telegram);
}

}  // namespace ddinspect
