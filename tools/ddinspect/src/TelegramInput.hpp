#pragma once
// A telegram as a person writes it, read into its frame once: the hex of the command line
// and of each line of a capture.

#include <string>

#include "device/TelegramDecoding.hpp"

namespace ddinspect {

/// The frame of a telegram written as hex (dd::device::parseHexBytes; leading FF preambles
/// allowed), up to a '#' that begins a comment (as in the lines of --trace-wire). UsageError for
/// text that is no hex and for bytes that are no HART frame.
dd::device::TelegramFrame telegramFrame(const std::string& hex);

}  // namespace ddinspect
