#pragma once
// The command examples of the docs that a test runs: a fenced block that follows the line
//
//   <!-- checked example -->
//
// holds commands, each on a line that starts with "$ ", each followed by the output it
// prints (stdout, then stderr). Blank lines at the end of an output are not part of it.
// The output is compared line by line after three rules:
//   - a line "..." (indented or not) stands for any number of lines (the docs leave out what
//     does not matter);
//   - a UTC timestamp (2026-12-13T05:56:51.896Z) matches any timestamp;
//   - a host object handle (#17893) matches any handle.
// Trailing blanks of a line do not count.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dd::testing {

struct DocExample {
  std::string file;      ///< as given to readDocExamples
  std::size_t line = 0;  ///< of the command, counted from 1
  std::string command;   ///< without the "$ "
  std::vector<std::string> output;
};

/// Every checked example of a markdown text, in the order they appear.
std::vector<DocExample> readDocExamples(std::string_view markdown, const std::string& file);

/// Whether `actual` is what `expected` shows, by the rules above. On a mismatch, `why` says
/// which line of the expected output was not found.
bool outputMatches(const std::vector<std::string>& expected, std::string_view actual,
                   std::string* why = nullptr);

}  // namespace dd::testing
