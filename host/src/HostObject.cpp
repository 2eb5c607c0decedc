// The base of every object of the reference host.

#include "host/HostObject.hpp"

#include "host/Flags.hpp"

namespace dd::host {

// The recorder is checked before assignSerial is called, so a null recorder raises before any
// serial is taken. Each object takes its serial once, at construction.
HostObject::HostObject(std::shared_ptr<CallRecorder> recorder, std::string_view className,
                       std::string_view interface)
    : recorder_(std::move(recorder)), className_(className), interface_(interface) {
  if (!recorder_) raiseNothing(className, "the call recorder");
  serial_ = recorder_->assignSerial();
}

// The result is the first part alone, or first.second when there is a second part, so DDMenu and
// Label give DDMenu.Label.
std::string Source::text() const {
  std::string text(first_);
  if (!second_.empty()) text.append(".").append(second_);
  return text;
}

void raiseNothing(const Source& source, std::string_view what) {
  throw Error(errc::kNothing, source.text(), std::string(what) + " is Nothing");
}

// The 64-bit parameter takes any 32-bit index, and the unsigned cast is reached only when the
// index is not negative. Index 5 with count 3 gives "index 5 is outside 0..2". With count 0 the
// message says there are none, which keeps count - 1 from wrapping.
void checkIndex(std::int64_t index, std::size_t count, const Source& source,
                std::string_view what) {
  if (index < 0 || static_cast<std::uint64_t>(index) >= count) {
    const std::string text = std::string(what) + " " + std::to_string(index);
    throw Error(errc::kOutOfRange, source.text(),
                count == 0 ? text + " is out of range: there are none"
                           : text + " is outside 0.." + std::to_string(count - 1));
  }
}

void checkNotNegative(std::int64_t value, const Source& source, std::string_view what) {
  if (value < 0) {
    throw Error(errc::kOutOfRange, source.text(),
                std::string(what) + " " + std::to_string(value) + " is negative");
  }
}

void checkFlagIndex(std::int32_t index, std::size_t count, const Source& source) {
  checkIndex(index, count, source, "flag index");
}

// Negative indices are refused, but there is no upper bound, and setting an index again overwrites
// it.
void OpenFlags::set(std::int32_t index, Boolean on, const Source& source) {
  checkNotNegative(index, source, "flag index");
  flags_.insert_or_assign(index, isTrue(on));
}

// std::nullopt means the flag was never set, which is different from a flag that was set off.
std::optional<bool> OpenFlags::flag(std::int32_t index) const {
  const auto it = flags_.find(index);
  if (it == flags_.end()) return std::nullopt;
  return it->second;
}

// Only indices set on are listed, and those set off are left out.
std::vector<std::int32_t> OpenFlags::on() const {
  std::vector<std::int32_t> indices;
  for (const auto& [index, on] : flags_) {
    if (on) indices.push_back(index);
  }
  return indices;
}

}  // namespace dd::host
