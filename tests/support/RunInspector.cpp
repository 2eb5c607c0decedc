/*
 * Runs the built ddinspect in a child process, with its stdout and stderr sent to files named
 * after this process and call, and optionally a file on its stdin. After waiting for the child it
 * reads both files back into an InspectorRun and removes them. containsInOrder and
 * expectInspectorCase then check such a run against an InspectorCase: the exit code, pieces in
 * order on each stream, and an empty stdout on failure.
 */
#include "RunInspector.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "BuiltFiles.hpp"

namespace dd::testing {
namespace {

std::string contentsOf(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

InspectorRun runWith(const std::vector<std::string>& arguments, const std::string* input) {
  // Files of this process and call: ctest runs test cases in parallel processes.
  static int calls = 0;
  // The process id tells apart the parallel test processes and the call counter tells apart calls
  // within one process, so no two runs share files.
  const auto stem = std::filesystem::path(::testing::TempDir()) /
                    ("ddinspect-" + std::to_string(::getpid()) + "-" + std::to_string(++calls));
  const auto outFile = stem.string() + ".out";
  const auto errFile = stem.string() + ".err";
  const auto inFile = stem.string() + ".in";
  if (input) std::ofstream(inFile, std::ios::binary) << *input;

  std::vector<std::string> words = {dd::built::kInspectorFile};
  // Prepends this build's component unless the caller gives --component. {"identify"} becomes
  // ddinspect --component <built file> identify, while {"--component", "x.bin", "identify"} is
  // passed unchanged after the program's path.
  if (std::find(arguments.begin(), arguments.end(), "--component") == arguments.end()) {
    words.insert(words.end(), {"--component", dd::built::kComponentFile});
  }
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  InspectorRun run;
  const pid_t child = ::fork();
  if (child == 0) {
    // The child opens its own output files and exits with 127 if it cannot redirect stdout or
    // stderr, before execv is ever tried.
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) {
      ::_exit(127);
    }
    if (input) {
      const int in = ::open(inFile.c_str(), O_RDONLY);
      if (in < 0 || ::dup2(in, STDIN_FILENO) < 0) ::_exit(127);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  // exitCode keeps its -1 when fork fails, when waitpid fails, or when the child ends by a signal,
  // so only a normal exit sets it.
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    run.exitCode = WEXITSTATUS(status);
  }
  // Both files are read only after the child has ended, so they hold everything it wrote.
  run.out = contentsOf(outFile);
  run.err = contentsOf(errFile);
  std::filesystem::remove(outFile);
  std::filesystem::remove(errFile);
  if (input) std::filesystem::remove(inFile);
  return run;
}

}  // namespace

InspectorRun runInspector(const std::vector<std::string>& arguments) {
  return runWith(arguments, nullptr);
}

InspectorRun runInspector(const std::vector<std::string>& arguments, const std::string& input) {
  return runWith(arguments, &input);
}

::testing::AssertionResult containsInOrder(const std::string& text,
                                           const std::vector<std::string>& pieces) {
  // Each search starts just after the previous match, so the pieces must appear in order and
  // without overlapping. For "abcabc", {"bc", "a"} matches at 1 and then at 3, while {"c", "a",
  // "c", "a"} fails on its last "a". An empty list of pieces always succeeds.
  std::size_t from = 0;
  for (const auto& piece : pieces) {
    const auto at = text.find(piece, from);
    if (at == std::string::npos) {
      return ::testing::AssertionFailure() << "missing (in order): " << piece << "\nin:\n" << text;
    }
    from = at + piece.size();
  }
  return ::testing::AssertionSuccess();
}

void expectInspectorCase(const InspectorCase& c, const char* whyNothing) {
  const InspectorRun run = runInspector(c.arguments);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_TRUE(containsInOrder(run.out, c.out));
  EXPECT_TRUE(containsInOrder(run.err, c.err));
  // A failing case must also leave stdout empty, and `whyNothing` goes into that message.
  if (c.exitCode != 0) {
    EXPECT_EQ(run.out, "") << "nothing is shown when " << whyNothing;
  }
}

}  // namespace dd::testing
