#pragma once
// ddinspect decode --stdin: a capture, one telegram a line, decoded line by line. Blank lines
// and lines beginning with # are skipped. A reply of status alone does not tell its
// transaction; the request on the line before it, to the same device and command, does.

#include <iosfwd>

#include "ItemViews.hpp"
#include "device/CommandLayouts.hpp"

namespace ddinspect {

/// Decodes every telegram of `in` and prints each as it comes ("line N: " and the text), or,
/// with `json`, all at the end as {"telegrams": [{"line", ...telegramJson}, ...]}. A line
/// that is no telegram is named on stderr (and, with `json`, is {"line", "error"}), and the
/// lines after it are decoded. UsageError at the end when there was no telegram or when a
/// line could not be decoded.
void decodeTelegramLines(std::istream& in, bool json, ViewContext& context,
                         dd::device::CommandLayouts& layouts);

}  // namespace ddinspect
