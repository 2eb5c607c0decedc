/*
 * Reads the checked command examples out of markdown text and decides whether a command's printed
 * output is what the docs show. readDocExamples looks for the marker line followed by a fence,
 * then splits the fenced lines into commands and the output lines after each one. outputMatches
 * puts both sides through comparable and walks them with the recursive matchFrom, which backtracks
 * over "..." lines. matchFrom also records how far into the expected lines any attempt got, and
 * outputMatches uses that to name the line that failed.
 */
#include "DocExamples.hpp"

#include <regex>
#include <sstream>

namespace dd::testing {
namespace {

constexpr std::string_view kMarker = "<!-- checked example -->";
constexpr std::string_view kAnyLines = "...";

std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines;
  std::istringstream in{std::string(text)};
  // getline drops each newline and makes no empty last line, so "a\nb\n" gives {"a","b"}, while
  // "a\n\n" gives {"a",""}.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string withoutTrailingBlanks(std::string line) {
  // Taking off '\r' makes a file with CRLF line ends compare like one with LF ends.
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
    line.pop_back();
  }
  return line;
}

// A line as it is compared: trailing blanks off, timestamps alike, and the host's object
// handles ("#17893") alike: they count the objects the host made before, which any change
// to what a command builds first moves.
std::string comparable(const std::string& line) {
  static const std::regex kTimestamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
  static const std::regex kHandle(R"(#\d+)");
  return std::regex_replace(
      std::regex_replace(withoutTrailingBlanks(line), kTimestamp, "<timestamp>"), kHandle, "#N");
}

// A line "..." (indented or not) stands for any number of lines.
bool isAnyLines(const std::string& line) {
  const auto first = line.find_first_not_of(' ');
  // A line of only spaces gives npos and is not "...". Trailing blanks are cut, so "...  " still
  // counts.
  return first != std::string::npos && withoutTrailingBlanks(line.substr(first)) == kAnyLines;
}

// Whether expected[e..] matches actual[a..]; `deepest` is the furthest expected line reached.
bool matchFrom(const std::vector<std::string>& expected, std::size_t e,
               const std::vector<std::string>& actual, std::size_t a, std::size_t& deepest) {
  deepest = std::max(deepest, e);
  // Once the expected lines run out, the actual ones must run out too. For example, {"a"} against
  // a,b fails here.
  if (e == expected.size()) return a == actual.size();
  if (isAnyLines(expected[e])) {
    // skip runs up to actual.size() inclusive, so "..." can stand for no line or for all the lines
    // that are left. The shortest span is tried first.
    for (std::size_t skip = a; skip <= actual.size(); ++skip) {
      if (matchFrom(expected, e + 1, actual, skip, deepest)) return true;
    }
    return false;
  }
  // The a < actual.size() check makes an expected line with no actual line left a mismatch.
  return a < actual.size() && comparable(expected[e]) == comparable(actual[a]) &&
         matchFrom(expected, e + 1, actual, a + 1, deepest);
}

}  // namespace

std::vector<DocExample> readDocExamples(std::string_view markdown, const std::string& file) {
  const auto lines = linesOf(markdown);
  std::vector<DocExample> examples;
  // The marker needs a line after it for the fence, so the last line is never taken as a marker.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    // Only "```" is checked at the start of the fence, so "```sh" opens a checked block too.
    if (withoutTrailingBlanks(lines[i]) != kMarker || !lines[i + 1].starts_with("```")) continue;
    std::size_t at = i + 2;
    for (; at < lines.size() && !lines[at].starts_with("```"); ++at) {
      if (lines[at].starts_with("$ ")) {
        examples.push_back({file, at + 1, lines[at].substr(2), {}});
      } else if (!examples.empty() && examples.back().line > i) {
        examples.back().output.push_back(lines[at]);
      }
    }
    // This goes over the examples of earlier blocks too; trimming them again changes nothing.
    for (auto& example : examples) {
      while (!example.output.empty() && withoutTrailingBlanks(example.output.back()).empty()) {
        example.output.pop_back();
      }
    }
    // The loop's ++i then moves past the closing fence. A block with no closing fence sets at to
    // lines.size() and ends the scan.
    i = at;
  }
  return examples;
}

bool outputMatches(const std::vector<std::string>& expected, std::string_view actual,
                   std::string* why) {
  auto actualLines = linesOf(actual);
  // Blank lines at the end are dropped here just as readDocExamples drops them from the expected
  // output.
  while (!actualLines.empty() && withoutTrailingBlanks(actualLines.back()).empty()) {
    actualLines.pop_back();
  }
  std::size_t deepest = 0;
  // If deepest equals expected.size(), every expected line was matched at some point, so the
  // failure is extra output.
  if (matchFrom(expected, 0, actualLines, 0, deepest)) return true;
  if (why) {
    *why = deepest < expected.size() ? "the line \"" + expected[deepest] + "\" does not follow"
                                     : "the program printed more than the docs show";
  }
  return false;
}

}  // namespace dd::testing
