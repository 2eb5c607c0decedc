#pragma once
// An `openssl` command (s_server, s_client) run by a test: what the test writes goes to its
// input, and its output goes to a file the test reads.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace dd::hart::test {

class OpensslTool {
 public:
  /// Runs `openssl` with `arguments` (the first is the command, "s_server").
  explicit OpensslTool(std::vector<std::string> arguments) {
    static int made = 0;
    output_ = std::filesystem::temp_directory_path() /
              ("hartip-openssl-" + std::to_string(::getpid()) + "-" + std::to_string(++made) +
               ".out");
    int pipe[2];
    if (::pipe(pipe) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[0], 0);
    posix_spawn_file_actions_addclose(&actions, pipe[1]);
    posix_spawn_file_actions_addopen(&actions, 1, output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    arguments.insert(arguments.begin(), "openssl");
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "openssl", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[0]);
    input_ = pipe[1];
  }
  ~OpensslTool() {
    if (input_ >= 0) ::close(input_);
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    std::filesystem::remove(output_);
  }
  OpensslTool(const OpensslTool&) = delete;
  OpensslTool& operator=(const OpensslTool&) = delete;

  static bool installed() { return std::system("openssl version > /dev/null 2>&1") == 0; }

  bool running() const { return pid_ > 0; }
  /// Writes to the tool's input; false when not all of it went.
  bool send(const std::vector<std::uint8_t>& bytes) const {
    return ::write(input_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  /// What the tool wrote so far.
  std::vector<std::uint8_t> output() const {
    std::ifstream in(output_, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  /// What it wrote once it ended (a server writes on its way out, after its one connection
  /// closed; its input is closed first).
  std::vector<std::uint8_t> received() {
    using namespace std::chrono_literals;
    if (input_ >= 0) ::close(std::exchange(input_, -1));
    for (int i = 0; i < 300 && pid_ > 0; ++i) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
      std::this_thread::sleep_for(10ms);
    }
    return output();
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  std::filesystem::path output_;
};

}  // namespace dd::hart::test
