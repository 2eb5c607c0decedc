// The command examples of README.md and docs/ddinspect.md, run as a new user runs them against
// one pelora-sim, and compared with what the docs show (DocExamples.hpp), so that an example
// that no longer holds fails here. The simulator is started once, on a free loopback port,
// with --steady; the examples run in the order of the docs, README.md first, as a user
// following them would, and each sees what the ones before it changed.
//
// In the commands, "ddinspect" and "./ddinspect" (at the start, and after a pipe) are this
// build's ddinspect on this build's component, and hart-ip://127.0.0.1 (with or without :5094) is
// the simulator's port; in the output, the simulator's address is written back as
// hart-ip://127.0.0.1.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "BuiltFiles.hpp"
#include "DocExamples.hpp"
#include "SourceFolder.hpp"

namespace dd::testing {
namespace {

std::string textOfFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string quoted(const std::string& word) {
  return "'" + word + "'";
}

// pelora-sim started once for every example, stopped at the end.
class Simulator {
 public:
  Simulator() {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      const char* argv[] = {dd::built::kPeloraSimFile,
                            "--component",
                            dd::built::kComponentFile,
                            "--hart-ip",
                            "127.0.0.1:0",
                            "--steady",
                            nullptr};
      ::execv(argv[0], const_cast<char**>(argv));
      ::_exit(127);
    }
    ::close(out[1]);
    out_ = out[0];
    // "HART-IP TCP 127.0.0.1:PORT", ..., "ready"; a simulator that does not start within
    // 20 s leaves the port 0 and the test says so.
    std::string banner;
    char c = 0;
    pollfd ready{out_, POLLIN, 0};
    while (::poll(&ready, 1, 20000) > 0 && ::read(out_, &c, 1) == 1) {
      banner += c;
      if (banner.ends_with("ready\n")) break;
    }
    std::smatch found;
    if (std::regex_search(banner, found, std::regex(R"(HART-IP TCP 127\.0\.0\.1:(\d+))"))) {
      port_ = found[1].str();
    }
  }
  ~Simulator() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(out_);
  }
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  const std::string& port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string port_;
};

// The command as the test runs it: this build's programs, the simulator's port.
std::string runnable(const std::string& command, const Simulator& simulator) {
  // At the start of the command and after a pipe, ";" or "&&".
  static const std::regex kInspector(R"((^|[|;&]\s*)(\./)?ddinspect )");
  static const std::regex kDevice(R"(hart-ip(\+udp)?://127\.0\.0\.1(:5094)?\b)");
  std::string text = std::regex_replace(command, kInspector,
                                        "$1" + quoted(dd::built::kInspectorFile) + " --component " +
                                            quoted(dd::built::kComponentFile) + " ");
  return std::regex_replace(text, kDevice, "hart-ip$1://127.0.0.1:" + simulator.port());
}

// What the command printed, stdout then stderr, with the simulator's address as the docs
// write it.
std::string runShell(const std::string& command, const Simulator& simulator) {
  const auto stem =
      std::filesystem::path(::testing::TempDir()) / ("docs-example-" + std::to_string(::getpid()));
  const std::string out = stem.string() + ".out";
  const std::string err = stem.string() + ".err";
  const std::string line =
      "(" + command + ") >" + quoted(out) + " 2>" + quoted(err) + " </dev/null";
  const pid_t child = ::fork();
  if (child == 0) {
    ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::waitpid(child, nullptr, 0);
  std::string printed = textOfFile(out) + textOfFile(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  const std::regex address("hart-ip(\\+udp)?://127\\.0\\.0\\.1:" + simulator.port() + "\\b");
  return std::regex_replace(printed, address, "hart-ip$1://127.0.0.1");
}

TEST(DocsExamplesTest, EveryCheckedExampleHoldsAgainstTheSimulator) {
  std::vector<DocExample> examples;
  for (const char* doc : {"README.md", "docs/ddinspect.md"}) {
    const auto found = readDocExamples(textOfFile(std::filesystem::path(kSourceFolder) / doc), doc);
    EXPECT_FALSE(found.empty()) << doc << " has no checked example";
    examples.insert(examples.end(), found.begin(), found.end());
  }
  Simulator simulator;
  ASSERT_FALSE(simulator.port().empty()) << "pelora-sim did not start";
  for (const auto& example : examples) {
    const std::string command = runnable(example.command, simulator);
    const std::string printed = runShell(command, simulator);
    std::string why;
    EXPECT_TRUE(outputMatches(example.output, printed, &why))
        << example.file << ":" << example.line << ": $ " << example.command << "\n"
        << "(run as: " << command << ")\n"
        << why << "; it printed:\n"
        << printed;
  }
}

}  // namespace
}  // namespace dd::testing
