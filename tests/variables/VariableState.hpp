/*
 * Renders a variable held by the reference host as lines of text with stateOf, and recorded host
 * calls as comparable lines with callLines. stateOf writes the variable's own fields first, then
 * its type's fields, bounds, enumerations, bit enumerations with their status, indexed array and
 * index values, one item or group per line. An absent value gets a marker of its own, so it reads
 * differently from an empty or false one. countLines then counts the call lines that mention a
 * given text.
 */
#pragma once
// What the reference host holds for a variable, as one text, so two builds can be compared
// whole and a difference reads as a diff. Object identities are left out (a rebuild makes
// new entries); everything the host shows a user is in.

#include <cstdint>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/CallRecorder.hpp"
#include "host/DisplayText.hpp"
#include "host/Grouping.hpp"
#include "host/Variable.hpp"

namespace dd::testing {

// Three states, so an unset flag ("-") never reads the same as one set to off.
inline std::string flagText(const std::optional<bool>& flag) {
  return flag ? (*flag ? "on" : "off") : "-";
}

// Unset becomes "(unset)", texts are quoted, Values go through displayText, and anything else goes
// through std::to_string. Any other T must therefore be arithmetic.
template <class T>
std::string optionalText(const std::optional<T>& value) {
  if (!value) return "(unset)";
  // if constexpr compiles only the branch that matches T, so to_string is never instantiated for
  // strings or Values.
  if constexpr (std::is_same_v<T, std::string>) {
    return host::quotedText(*value);
  } else if constexpr (std::is_same_v<T, Value>) {
    return host::displayText(*value);
  } else {
    return std::to_string(*value);
  }
}

inline std::string stateOf(const host::Variable& v) {
  std::ostringstream out;
  out << "label " << optionalText(v.label()) << "\nhelp " << optionalText(v.help()) << "\nclass";
  // Flags 0 through 12 of the variable's class, in index order, each written as on, off or -.
  for (std::size_t i = 0; i < 13; ++i) out << ' ' << flagText(v.varClass()->flag(i));
  out << "\nhandling read " << flagText(v.handling(host::Variable::kRead)) << " write "
      << flagText(v.handling(host::Variable::kWrite)) << "\nconstant unit "
      << optionalText(v.constantUnit()) << "\nactions";
  // An absent action list and an empty one both leave the line as the bare word "actions".
  if (v.actions()) {
    for (const auto& id : v.actions()->entries()) out << ' ' << id->name() << '/' << id->kind();
  }
  // The stream has no boolalpha, so validity prints as 1 or 0.
  out << "\nvalid " << v.valid() << '\n';
  const auto& t = v.type();
  // Without a type the text stops here, so nothing about the type appears.
  if (!t) return out.str() + "no type\n";
  out << "code " << optionalText(t->code()) << " size " << optionalText(t->size()) << " scaling "
      << optionalText(t->scalingFactor()) << " display " << optionalText(t->displayFormat())
      << " edit " << optionalText(t->editFormat()) << " ranges " << optionalText(t->rangeCount())
      << '\n';
  // Each bound is written with its key, in the order the container iterates.
  for (const auto& [pair, bound] : t->minValues())
    out << "min " << pair << ' ' << host::displayText(bound) << '\n';
  for (const auto& [pair, bound] : t->maxValues())
    out << "max " << pair << ' ' << host::displayText(bound) << '\n';
  out << "enum bound " << optionalText(t->enumBound()) << '\n';
  for (const auto& e : t->enumerations()) {
    out << "entry " << e.value << ' ' << optionalText(e.entry->value()) << ' '
        << optionalText(e.entry->description()) << ' ' << optionalText(e.entry->help()) << '\n';
  }
  out << "bit bound " << optionalText(t->bitEnumBound()) << '\n';
  for (const auto& b : t->bitEnumerations()) {
    // For a bit entry only the presence of its actions and class is written, not their contents.
    out << "bit " << b.mask << ' ' << optionalText(b.entry->mask()) << ' '
        << optionalText(b.entry->description()) << ' ' << optionalText(b.entry->help())
        << " actions " << (b.entry->actions() ? "list" : "none") << " class "
        << (b.entry->varClass() ? "set" : "none");
    if (const auto& status = b.entry->statusClass()) {
      out << " status";
      // Only the flags the status class touched are listed, each as its index followed by + or -.
      for (const auto& [index, on] : status->flags().touched())
        out << ' ' << index << (on ? "+" : "-");
      // A missing output list is spelled out, so it differs from an empty one, which writes
      // nothing after "status".
      if (const auto& records = status->outputStatus()) {
        for (const auto& r : records->entries()) {
          out << " record " << optionalText(r->kind()) << ' ' << flagText(r->flag(0)) << ' '
              << flagText(r->flag(1));
        }
      } else {
        out << " no-output-list";
      }
    } else {
      out << " status none";
    }
    out << '\n';
  }
  // The array is shown only when it casts to a RegisteredItem. Otherwise no line is written.
  if (const auto array = std::dynamic_pointer_cast<host::RegisteredItem>(t->indexedArray())) {
    out << "indexed array " << (array->id() ? array->id()->name() : "(no id)") << '\n';
  }
  if (const auto& values = t->indexValues()) {
    out << "index values";
    for (const auto& value : values->entries()) out << ' ' << host::displayText(value);
    out << '\n';
  }
  return out.str();
}

/// The recorded calls as lines, with object serials blanked ("#12" -> "#"), so the calls of
/// two builds compare although the second makes new objects.
inline std::vector<std::string> callLines(const host::CallRecorder& recorder) {
  // Compiled once for all calls. For example, "read #12 of #3" becomes "read # of #".
  static const std::regex kSerial("#[0-9]+");
  std::vector<std::string> lines;
  for (const auto& call : recorder.calls()) {
    lines.push_back(std::regex_replace(host::format(call), kSerial, "#"));
  }
  return lines;
}

/// How many recorded lines contain `text`.
inline std::size_t countLines(const std::vector<std::string>& lines, std::string_view text) {
  std::size_t count = 0;
  // Counts lines, not occurrences: a line holding the text twice adds 1.
  for (const auto& line : lines) count += line.find(text) != std::string::npos ? 1 : 0;
  return count;
}

}  // namespace dd::testing
