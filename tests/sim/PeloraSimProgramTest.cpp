// pelora-sim as a person runs it: it says where it listens, a host can talk to it there,
// it stops cleanly on SIGTERM and SIGINT, mistakes get a clear message and exit code, and
// its state file is kept tidy and whole when the disk fails it.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "BuiltFiles.hpp"
#include "SimulatorSupport.hpp"
#include "device/TelegramDecoding.hpp"

namespace dd::testing {
namespace {

struct Finished {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// A running pelora-sim with its stdout and stderr in pipes; with `fileSizeLimit`, no file
// it writes grows beyond that many bytes (as on a full disk, and root included).
class Program {
 public:
  explicit Program(std::vector<std::string> arguments,
                   std::optional<rlim_t> fileSizeLimit = std::nullopt) {
    arguments.insert(arguments.begin(),
                     {dd::built::kPeloraSimFile, "--component", dd::built::kComponentFile});
    int out[2];
    int err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::dup2(err[1], STDERR_FILENO);
      ::close(out[0]);
      ::close(err[0]);
      if (fileSizeLimit) {
        const rlimit limit{*fileSizeLimit, *fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // A write beyond the limit then fails with EFBIG instead of ending the program.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, nullptr);
      }
      std::vector<char*> argv;
      for (auto& word : arguments) argv.push_back(word.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~Program() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(out_);
    ::close(err_);
  }

  // Reads stdout until a line equals `line` or the program ends; answers what it read.
  std::string readUntil(const std::string& line) {
    std::string text;
    char c = 0;
    while (::read(out_, &c, 1) == 1) {
      text += c;
      if (text.ends_with("\n" + line + "\n") || text == line + "\n") break;
    }
    return text;
  }

  Finished finish(int signal = 0) {
    if (signal != 0) ::kill(pid_, signal);
    Finished result;
    int status = 0;
    result.out = drain(out_);
    result.err = drain(err_);
    if (::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status)) {
      result.exitCode = WEXITSTATUS(status);
    }
    pid_ = -1;
    return result;
  }

 private:
  static std::string drain(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
      text.append(buffer, static_cast<std::size_t>(n));
    return text;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
};

std::uint16_t portAfter(const std::string& text, const std::string& prefix) {
  const auto at = text.find(prefix);
  if (at == std::string::npos) return 0;
  return static_cast<std::uint16_t>(std::stoi(text.substr(at + prefix.size())));
}

// A host on the program's HART-IP TCP port, once it is ready.
DeviceClient clientOf(Program& program) {
  const std::string banner = program.readUntil("ready");
  const auto tcp = portAfter(banner, "HART-IP TCP 127.0.0.1:");
  if (tcp == 0) throw std::runtime_error("pelora-sim did not start: " + banner);
  auto link = hart::openHartIpLink("127.0.0.1", tcp, hart::IpTransport::Tcp, quickLink());
  if (!link) throw std::runtime_error(link.error().message);
  DeviceClient client(std::move(*link));
  client.identify();
  return client;
}

std::string textOf(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
  std::vector<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(part) != std::string::npos) found.push_back(line);
  }
  return found;
}

// A folder of its own for one test's state file.
class StateFolder {
 public:
  StateFolder() {
    path_ = std::filesystem::path(::testing::TempDir()) /
            ("pelora-sim-state-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~StateFolder() { std::filesystem::remove_all(path_); }
  StateFolder(const StateFolder&) = delete;
  StateFolder& operator=(const StateFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path file() const { return path_ / "state.json"; }

 private:
  std::filesystem::path path_;
};

// A state file of the factory settings, as the device makes it when there is none.
void makeStateFile(const std::filesystem::path& file) {
  auto options = RunningSimulator::steady();
  options.stateFile = file;
  pelora_sim::SimulatedDevice made(componentFile(), options);
}

std::vector<std::string> stateArguments(const std::filesystem::path& file) {
  return {"--hart-ip", "127.0.0.1:0", "--no-udp", "--steady", "--state", file.string()};
}

TEST(PeloraSimProgramTest, ServesHartIpAndSerialUntilTerminated) {
  for (const int signal : {SIGTERM, SIGINT}) {
    Program program({"--hart-ip", "127.0.0.1:0", "--serial", "pty", "--steady"});
    const std::string banner = program.readUntil("ready");
    ASSERT_NE(banner.find("ready"), std::string::npos) << banner;
    const auto tcp = portAfter(banner, "HART-IP TCP 127.0.0.1:");
    const auto udp = portAfter(banner, "HART-IP UDP 127.0.0.1:");
    ASSERT_NE(tcp, 0) << banner;
    ASSERT_NE(udp, 0) << banner;
    const auto serialAt = banner.find("serial ");
    ASSERT_NE(serialAt, std::string::npos) << banner;
    const std::string pty = banner.substr(serialAt + 7, banner.find('\n', serialAt) - serialAt - 7);

    DeviceClient client(
        std::move(*hart::openHartIpLink("127.0.0.1", tcp, hart::IpTransport::Tcp, quickLink())));
    client.identify();
    const auto reply = client.send("read_tag_descriptor_date");
    ASSERT_TRUE(reply) << reply.error().message;
    EXPECT_EQ(replyValue(*reply, "tag"), Value::String("PH-4711"));
    DeviceClient serial(std::move(*hart::openSerialLink(pty, quickLink())));
    serial.identify();
    EXPECT_TRUE(serial.send("read_pv"));

    const auto finished = program.finish(signal);
    EXPECT_EQ(finished.exitCode, 0) << finished.err;
    EXPECT_NE(finished.out.find("stopped"), std::string::npos);
  }
}

// Paced as a 1200 bit/s modem, the pseudo-terminal answers a host's command 0 and the
// reads after it (how long they take is the benchmarks' business).
TEST(PeloraSimProgramTest, AnswersOnASerialLinePacedAsAModem) {
  Program program({"--no-hart-ip", "--serial", "pty", "--line-speed", "1200", "--steady"});
  const std::string banner = program.readUntil("ready");
  const auto serialAt = banner.find("serial ");
  ASSERT_NE(serialAt, std::string::npos) << banner;
  const std::string pty = banner.substr(serialAt + 7, banner.find('\n', serialAt) - serialAt - 7);

  auto link = hart::openSerialLink(pty, quickLink());
  ASSERT_TRUE(link) << link.error().message;
  DeviceClient serial(std::move(*link));
  serial.identify();
  EXPECT_NE(banner.find("unique address " + serial.address.uniqueText() + ","), std::string::npos)
      << banner;
  const auto reply = serial.send("read_tag_descriptor_date");
  ASSERT_TRUE(reply) << reply.error().message;
  EXPECT_EQ(replyValue(*reply, "tag"), Value::String("PH-4711"));
  EXPECT_EQ(program.finish(SIGTERM).exitCode, 0);
}

// A host that stops the device the moment it says "ready" sees it stop cleanly, every time.
TEST(PeloraSimProgramTest, StopsCleanlyWhenTerminatedAsSoonAsItIsReady) {
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Program program({"--hart-ip", "127.0.0.1:0", "--no-udp", "--steady"});
    const std::string banner = program.readUntil("ready");
    ASSERT_NE(banner.find("ready"), std::string::npos) << banner;
    const auto finished = program.finish(SIGTERM);
    EXPECT_EQ(finished.exitCode, 0) << finished.err;
    EXPECT_NE(finished.out.find("stopped"), std::string::npos);
  }
}

TEST(PeloraSimProgramTest, MistakesAreNamedWithTheirExitCode) {
  const auto stateFile = std::filesystem::path(::testing::TempDir()) /
                         ("pelora-cli-" + std::to_string(::getpid()) + ".json");
  std::ofstream(stateFile) << "{\"format\": \"something else\"}";
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--hart-ip", "localhost"}, 2, "write ADDRESS:PORT"},
      {{"--hart-ip", "127.0.0.1:70000"}, 2, "from 0 to 65535"},
      {{"--no-hart-ip"}, 2, "leaves nothing to serve"},
      {{"--no-tcp", "--no-udp"}, 2, "leave no HART-IP"},
      {{"--device-id", "16777216"}, 2, "device-id"},
      {{"--fault", "xmtr_specific_status_2"}, 2, "STATUS_BYTE=BITS"},
      {{"--fault", "tag=1", "--hart-ip", "127.0.0.1:0"}, 2, "--fault: there is no status byte tag"},
      {{"--fault", "bogus=1", "--hart-ip", "127.0.0.1:0"}, 2, "no status byte bogus"},
      {{"--polling-address", "64"}, 2, "--polling-address"},
      {{"--device-revision", "256"}, 2, "--device-revision"},
      {{"--factory-reset", "--hart-ip", "127.0.0.1:0"}, 2, "give it with --state"},
      {{"--frobnicate"}, 2, "frobnicate"},
      {{"--line-speed", "1200"}, 2, "--line-speed paces the serial line: add --serial pty"},
      {{"--line-speed", "0", "--serial", "pty"},
       2,
       "--line-speed 0: give the bit rate from 1 to 115200"},
      {{"--line-speed", "115201", "--serial", "pty"}, 2, "--line-speed 115201: give the bit rate"},
      {{"--line-speed", "fast", "--serial", "pty"}, 2, "--line-speed"},
      {{"--state", stateFile.string(), "--hart-ip", "127.0.0.1:0"},
       1,
       "not a pelora-sim state file"},
      {{"--hart-ip", "192.0.2.1:0"}, 1, "HART-IP on 192.0.2.1:0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.front() + " " + c.message);
    const auto finished = Program(c.arguments).finish();
    EXPECT_EQ(finished.exitCode, c.exitCode) << finished.err;
    EXPECT_NE(finished.err.find("pelora-sim: error: "), std::string::npos) << finished.err;
    EXPECT_NE(finished.err.find(c.message), std::string::npos) << finished.err;
  }
  std::filesystem::remove(stateFile);

  const auto help = Program({"--help"}).finish();
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--state FILE"), std::string::npos);
  EXPECT_NE(help.out.find("--line-speed BITS"), std::string::npos);
  for (const char* section : {"\nExit status:\n", "\nEnvironment:\n", "\nFiles:\n"}) {
    EXPECT_NE(help.out.find(section), std::string::npos) << section;
  }
}

TEST(PeloraSimProgramTest, SaysItsVersionAndWhatItSimulates) {
  const auto version = Program({"--version"}).finish();
  EXPECT_EQ(version.exitCode, 0) << version.err;
  EXPECT_TRUE(version.out.starts_with("pelora-sim 1.")) << version.out;
  EXPECT_NE(version.out.find(dd::built::kComponentFile), std::string::npos) << version.out;
  EXPECT_NE(version.out.find("file version "), std::string::npos) << version.out;
  EXPECT_NE(version.out.find("manufacturer 17, device type 152, device revision 1"),
            std::string::npos)
      << version.out;
}

// The start-state options put the device in the state the docs try, keep it in the state
// file, and a factory reset puts everything but the device id back.
TEST(PeloraSimProgramTest, StartsInTheStateAskedForAndKeepsIt) {
  StateFolder folder;
  auto arguments = stateArguments(folder.file());
  arguments.insert(arguments.end(), {"--device-id", "4242", "--write-protect", "--device-revision",
                                     "2", "--polling-address", "5"});
  {
    Program program(arguments);
    const std::string banner = program.readUntil("ready");
    EXPECT_NE(banner.find("unique address 11:98:001092, polling address 5\n"), std::string::npos)
        << banner;
    const auto tcp = portAfter(banner, "HART-IP TCP 127.0.0.1:");
    ASSERT_NE(tcp, 0) << banner;
    auto link = hart::openHartIpLink("127.0.0.1", tcp, hart::IpTransport::Tcp, quickLink());
    ASSERT_TRUE(link) << link.error().message;
    DeviceClient client(std::move(*link));
    client.address = hart::Address::polling(5);
    const auto identity = client.send("read_unique_identifier");
    ASSERT_TRUE(identity) << identity.error().message;
    EXPECT_EQ(replyValue(*identity, "transmitter_revision").value_or(Value()).number(), 2.0);
    const auto refused = client.send("write_message", 0, {{"message", Value::String("NO")}});
    ASSERT_TRUE(refused) << refused.error().message;
    EXPECT_EQ(refused->status.responseCode, hart::response_code::kWriteProtected);
    EXPECT_EQ(program.finish(SIGTERM).exitCode, 0);
  }
  const std::string kept = textOf(folder.file());
  for (const char* member :
       {"\"write_protect\": 1", "\"transmitter_revision\": 2", "\"polling_address\": 5"}) {
    EXPECT_NE(kept.find(member), std::string::npos) << member << " in " << kept;
  }

  // Started again without the options, it starts as it was left, and leaves the file alone.
  {
    Program again(stateArguments(folder.file()));
    const std::string banner = again.readUntil("ready");
    EXPECT_NE(banner.find("polling address 5\n"), std::string::npos) << banner;
    EXPECT_EQ(again.finish(SIGTERM).exitCode, 0);
    EXPECT_EQ(textOf(folder.file()), kept);
  }

  Program reset({"--hart-ip", "127.0.0.1:0", "--no-udp", "--state", folder.file().string(),
                 "--factory-reset"});
  const std::string banner = reset.readUntil("ready");
  EXPECT_NE(banner.find("unique address 11:98:001092, polling address 0\n"), std::string::npos)
      << banner;
  EXPECT_EQ(reset.finish(SIGTERM).exitCode, 0);
  const std::string factory = textOf(folder.file());
  for (const char* member : {"\"write_protect\": 0", "\"transmitter_revision\": 1",
                             "\"polling_address\": 0", "\"deviceId\": 4242"}) {
    EXPECT_NE(factory.find(member), std::string::npos) << member << " in " << factory;
  }
}

// --trace-wire: every telegram on stderr, one a line, each a frame as it went.
TEST(PeloraSimProgramTest, TracesEveryTelegramAsAFrame) {
  Program program({"--hart-ip", "127.0.0.1:0", "--no-udp", "--steady", "--trace-wire"});
  auto client = clientOf(program);
  ASSERT_TRUE(client.send("read_pv"));
  const auto finished = program.finish(SIGTERM);
  const auto received = linesWith(finished.err, "# received on HART-IP");
  const auto sent = linesWith(finished.err, "# sent on HART-IP");
  ASSERT_GE(received.size(), 3u) << finished.err;  // session initiate, command 0, command 1
  ASSERT_EQ(sent.size(), received.size()) << finished.err;
  int frames = 0;
  for (const auto& lines : {received, sent}) {
    for (const auto& line : lines) {
      if (line.starts_with("#")) continue;  // a session message of HART-IP, bytes in a comment
      const auto bytes = device::parseHexBytes(line.substr(0, line.find('#')));
      ASSERT_TRUE(bytes) << line;
      const auto frame = device::readTelegramFrame(*bytes);
      EXPECT_TRUE(frame) << line;
      ++frames;
    }
  }
  EXPECT_EQ(frames, 4) << finished.err;  // command 0 and command 1, each asked and answered
  EXPECT_NE(finished.err.find("82 91 98 12 D6 87 01 00 C9  # received on HART-IP"),
            std::string::npos)
      << finished.err;
}

// A state file the program could not write is an error at start, not at the first write.
TEST(PeloraSimProgramTest, AStateFileItCannotWriteIsRefusedAtStart) {
  namespace fs = std::filesystem;
  StateFolder folder;
  makeStateFile(folder.file());
  fs::permissions(folder.file(), fs::perms::owner_read);
  fs::create_directory(folder.path() / "folder.json");
  struct Case {
    fs::path file;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {folder.file(), "it is read-only (mode 0400); make it writable or give another file"},
      {folder.path() / "folder.json", "that is a folder, not a file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.string());
    Program program(stateArguments(c.file));
    const std::string out = program.readUntil("ready");
    const auto finished = program.finish(SIGTERM);
    EXPECT_EQ(out.find("ready"), std::string::npos) << "it started";
    EXPECT_EQ(finished.exitCode, 1) << finished.err;
    EXPECT_NE(
        finished.err.find("pelora-sim: error: state file " + c.file.string() + ": " + c.reason),
        std::string::npos)
        << finished.err;
  }
}

// The disk takes no more (a limit on file size stands in for it): the host's write is
// refused with "field device specific error", reads back unchanged without "configuration
// changed", the file stays as it was, the old value comes back after a restart, and stderr
// says why in one line, verbose or not.
TEST(PeloraSimProgramTest, AWriteTheDiskCannotTakeIsRefusedAndSaidOnce) {
  constexpr auto kChanged = hart::device_status::kConfigurationChanged;
  for (const bool verbose : {false, true}) {
    SCOPED_TRACE(verbose ? "verbose" : "quiet");
    StateFolder folder;
    makeStateFile(folder.file());
    const std::string fileBefore = textOf(folder.file());
    auto arguments = stateArguments(folder.file());
    if (verbose) arguments.push_back("--verbose");

    Program full(arguments, /*fileSizeLimit=*/64);
    Finished finished;
    {
      DeviceClient client = clientOf(full);
      const auto refused = client.send("write_tag_descriptor_date", 0,
                                       {{"tag", Value::String("LOST")},
                                        {"descriptor", Value::String("NEVER SAVED")},
                                        {"date", Value::String("2027-01-31")}});
      ASSERT_TRUE(refused) << refused.error().message;
      EXPECT_EQ(refused->status.responseCode, 6);
      EXPECT_EQ(refused->status.deviceStatus & kChanged, 0);
      const auto read = client.send("read_tag_descriptor_date");
      ASSERT_TRUE(read) << read.error().message;
      EXPECT_EQ(replyValue(*read, "tag"), Value::String("PH-4711"));
      EXPECT_EQ(read->status.deviceStatus & kChanged, 0);
      ASSERT_TRUE(client.send("read_pv"));
      finished = full.finish(SIGTERM);
    }
    EXPECT_EQ(finished.exitCode, 0) << finished.err;
    const std::string why = "pelora-sim: command 18 (write_tag_descriptor_date) changed nothing: " +
                            ("state file " + folder.file().string()) +
                            ": cannot write: File too large\n";
    EXPECT_NE(finished.err.find(why), std::string::npos) << finished.err;
    // Later requests do not repeat it; verbose adds only its lines of the requests.
    EXPECT_EQ(linesWith(finished.err, folder.file().string()).size(), 1u) << finished.err;
    if (!verbose) {
      EXPECT_EQ(finished.err, why);
    }
    EXPECT_EQ(textOf(folder.file()), fileBefore);

    Program restarted(stateArguments(folder.file()));
    DeviceClient client = clientOf(restarted);
    const auto read = client.send("read_tag_descriptor_date");
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(replyValue(*read, "tag"), Value::String("PH-4711"));
  }
}

// What a save cut short left beside the state file is gone once the program has started,
// and a save keeps the mode the file was given.
TEST(PeloraSimProgramTest, TheStateFolderIsTidiedAndTheFileKeepsItsMode) {
  namespace fs = std::filesystem;
  constexpr auto kGroupReads =
      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  StateFolder folder;
  makeStateFile(folder.file());
  fs::permissions(folder.file(), kGroupReads);
  const fs::path leftOver = folder.path() / ".state.json.k3Xq9Z";
  std::ofstream(leftOver) << "{ \"format\": \"pelora-";

  Program program(stateArguments(folder.file()));
  DeviceClient client = clientOf(program);
  EXPECT_FALSE(fs::exists(leftOver));
  const auto written = client.send("write_message", 0, {{"message", Value::String("TIDY")}});
  ASSERT_TRUE(written) << written.error().message;
  EXPECT_EQ(written->status.responseCode, 0);
  const auto finished = program.finish(SIGTERM);
  EXPECT_EQ(finished.exitCode, 0) << finished.err;
  EXPECT_NE(textOf(folder.file()).find("\"TIDY\""), std::string::npos);
  EXPECT_EQ(fs::status(folder.file()).permissions(), kGroupReads);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1)
      << "the state file alone";
}

}  // namespace
}  // namespace dd::testing
