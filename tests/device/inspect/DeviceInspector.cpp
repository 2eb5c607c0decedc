/*
 * Supports the ddinspect tests by building --device URLs for each way to reach a simulator,
 * recording the token-passing requests a simulator's HART-IP server receives, and running
 * ddinspect as a child process whose stdout is read line by line. RequestLog::serverOptions
 * installs a tap that runs on the simulator's thread; each received request is decoded to its
 * command and data and appended under a mutex, so test threads can read counts while the simulator
 * goes on recording. InspectorProcess forks and execs the built inspector with this build's
 * component file. nextLine buffers pipe reads until a newline, lineWith skips lines until one
 * matches, and stop or the destructor signals and reaps the child.
 */
#include "DeviceInspector.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <stdexcept>

#include "BuiltFiles.hpp"
#include "hart/Frame.hpp"
#include "hart/HartIp.hpp"

namespace dd::testing {

std::string deviceUrl(const RunningSimulator& simulator, Transport transport,
                      std::string_view options) {
  std::string url;
  switch (transport) {
    case Transport::Tcp:
      url = "hart-ip://127.0.0.1:" + std::to_string(simulator.tcpPort());
      break;
    case Transport::Udp:
      url = "hart-ip+udp://127.0.0.1:" + std::to_string(simulator.udpPort());
      break;
    case Transport::Serial:
      url = "serial:" + simulator.ptyPath();
      break;
    // The key comes from DD_HART_IP_KEY, which the caller sets.
    case Transport::SecureTcp:
      url = "hart-ips://127.0.0.1:" + std::to_string(simulator.tcpPort()) +
            "?identity=" + RunningSimulator::simulatorKey().identity();
      break;
    case Transport::SecureUdp:
      url = "hart-ips+udp://127.0.0.1:" + std::to_string(simulator.udpPort()) +
            "?identity=" + RunningSimulator::simulatorKey().identity();
      break;
  }
  if (!options.empty()) url += (url.find('?') == std::string::npos ? "?" : "&") + std::string(options);
  return url;
}

hart::HartIpServerOptions RequestLog::serverOptions() {
  auto options = RunningSimulator::loopback();
  // The tap captures `this`, so the log must outlive any server built from these options. Only
  // received bytes are recorded, so the simulator's answers are not counted.
  options.tap = [this](hart::Direction direction, std::span<const std::uint8_t> bytes) {
    if (direction == hart::Direction::Received) record(bytes);
  };
  return options;
}

void RequestLog::record(std::span<const std::uint8_t> bytes) {
  // A message that does not decode, is not a request, or is not a token-passing PDU is dropped. So
  // is a body that does not decode as a frame. Other HART-IP message types therefore never reach
  // the log.
  const auto message = hart::ip::decodeMessage(bytes);
  if (!message || message->header.type != hart::ip::MessageType::Request ||
      message->header.id != hart::ip::MessageId::TokenPassingPdu) {
    return;
  }
  const auto frame = hart::decodeFrame(message->body);
  if (!frame) return;
  // The lock is held only for the append, since decoding touches no shared state.
  std::lock_guard lock(mutex_);
  requests_.push_back({frame->command, frame->data});
}

std::vector<RequestLog::Request> RequestLog::requests() const {
  std::lock_guard lock(mutex_);
  // Returns a copy taken under the lock, so the caller can iterate over it while the simulator
  // keeps recording.
  return requests_;
}

std::size_t RequestLog::count(int command) const {
  std::lock_guard lock(mutex_);
  std::size_t n = 0;
  // Counts every request carrying the command, repeats included.
  for (const auto& request : requests_) n += request.command == command ? 1 : 0;
  return n;
}

void RequestLog::clear() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

InspectorProcess::InspectorProcess(const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {dd::built::kInspectorFile, "--component",
                                    dd::built::kComponentFile};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into `words`, which stays alive until execv replaces the process image.
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int out[2];
  // After fork, the child's stdout becomes the pipe's write end and its stderr /dev/null, and any
  // failure exits with 127. The parent closes its write end, so a read sees end of file once the
  // child has ended.
  if (::pipe(out) != 0) throw std::runtime_error("pipe");
  pid_ = ::fork();
  if (pid_ == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (::dup2(out[1], STDOUT_FILENO) < 0 || null < 0 || ::dup2(null, STDERR_FILENO) < 0) {
      ::_exit(127);
    }
    // Nothing else of the test goes with it: a simulator's listening sockets would stay
    // taken after the simulator is gone.
    ::close_range(3, ~0U, 0);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  out_ = out[0];
  if (pid_ < 0) throw std::runtime_error("fork");
}

// SIGKILL followed by waitpid leaves no child running or unreaped. After stop, pid_ is -1, so this
// part is skipped.
InspectorProcess::~InspectorProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  ::close(out_);
}

// The deadline is fixed once per call, so partial reads without a newline all count against the
// same guard. Bytes after the newline stay in pending_: with "a\nb" pending, the call returns "a"
// and keeps "b". Timeout, a poll failure, end of file and a read error all return empty, as does
// an empty line of output.
std::string InspectorProcess::nextLine(int guardSeconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(guardSeconds);
  for (;;) {
    if (const auto end = pending_.find('\n'); end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return {};
    pollfd ready{out_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return {};
    char buffer[512];
    const auto got = ::read(out_, buffer, sizeof buffer);
    if (got <= 0) return {};
    pending_.append(buffer, static_cast<std::size_t>(got));
  }
}

// Each nextLine gets its own guard, so the total wait can grow beyond guardSeconds while
// non-matching lines keep coming. An empty output line also ends the search.
std::string InspectorProcess::lineWith(std::string_view text, int guardSeconds) {
  for (;;) {
    std::string line = nextLine(guardSeconds);
    if (line.empty() || line.find(text) != std::string::npos) return line;
  }
}

// Returns -1 when the child was never started or is already stopped, and also when it ended by a
// signal. A program that catches the signal and exits 0 gives 0.
int InspectorProcess::stop(int signal) {
  if (pid_ <= 0) return -1;
  ::kill(pid_, signal);
  int status = 0;
  const bool ended = ::waitpid(pid_, &status, 0) == pid_;
  pid_ = -1;
  return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace dd::testing
