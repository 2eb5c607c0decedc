// pelora-sim with --psk-file and ddinspect with hart-ips:// and hart-ips+udp://, run as
// programs: identify, read (several variables in Direct PDUs), write, run and the audit log in
// a secure session over TCP and over UDP, the key in no output, and key files others may read
// refused by both.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BuiltFiles.hpp"
#include "RunInspector.hpp"

namespace dd::testing {
namespace {

// The identity the simulator's slot file gives the key to; every secure URL below names it, and
// the "wrong identity" case names another so that the lookup fails.
const std::string kIdentity = "pelora-host-01";
// The one key, written to both key files; each run's stdout and stderr are checked to contain it
// nowhere.
const std::string kKeyHex = "5be0c4a1f2d3e4b5a6978877665544ee";

// A folder with the simulator's slot file and the host's key file, of mode 0600.
class KeyFolder {
 public:
  // The folder name carries the process id, so test processes running in parallel use different
  // folders; each test makes its own KeyFolder and the destructor removes it at the end of the
  // test.
  KeyFolder() {
    dir_ = std::filesystem::temp_directory_path() / ("pelora-keys-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    // The simulator's slot file holds one line of identity and key separated by a space, while the
    // host's key file holds only the key.
    write(slots(), kIdentity + " " + kKeyHex + "\n");
    write(hostKey(), kKeyHex + "\n");
  }
  ~KeyFolder() { std::filesystem::remove_all(dir_); }
  std::string slots() const { return (dir_ / "sim.keys").string(); }
  std::string hostKey() const { return (dir_ / "host.key").string(); }

  // The stream is a temporary, so it is flushed and closed at the end of its statement, before
  // chmod sets 0600 whatever the umask was. The second test loosens these modes afterwards with
  // chmod of its own.
  static void write(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
    ::chmod(path.c_str(), 0600);
  }

 private:
  std::filesystem::path dir_;
};

// pelora-sim on a free port, serving one transport, its first lines read up to "ready".
class Simulator {
 public:
  // The fixed words go in front of the caller's, so argv[0] is the simulator's path. Port 0 lets
  // the system pick a free port, which the banner then reports, and only the transport asked for
  // is left on.
  explicit Simulator(std::vector<std::string> arguments, bool udp = false) : udp_(udp) {
    arguments.insert(arguments.begin(),
                     {dd::built::kPeloraSimFile, "--component", dd::built::kComponentFile,
                      "--hart-ip", "127.0.0.1:0", udp ? "--no-tcp" : "--no-udp", "--steady"});
    int out[2];
    // When the pipe cannot be made, pid_ stays -1 and the banner stays empty, so port() gives "0"
    // and the destructor kills nothing.
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      std::vector<char*> argv;
      // `arguments` is this constructor's own copy, so its words can hand out the non-const char
      // pointers that execv takes.
      for (auto& word : arguments) argv.push_back(word.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    char c = 0;
    // Reads the simulator's stdout one byte at a time until a line ends in "ready". A simulator
    // that refuses to start closes the pipe first, so read returns 0 and the banner holds no
    // "ready", which the second test checks.
    while (::read(out[0], &c, 1) == 1) {
      banner_ += c;
      if (banner_.ends_with("ready\n")) break;
    }
    ::close(out[0]);
  }
  // Stops the simulator and reaps it, so no process outlives the test.
  ~Simulator() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& banner() const { return banner_; }
  std::string port() const {
    const std::string prefix = udp_ ? "HART-IP UDP 127.0.0.1:" : "HART-IP TCP 127.0.0.1:";
    const auto at = banner_.find(prefix);
    if (at == std::string::npos) return "0";
    return std::to_string(std::stoi(banner_.substr(at + prefix.size())));
  }

 private:
  bool udp_;
  pid_t pid_ = -1;
  std::string banner_;
};

// The parameter is the transport: false runs everything over TCP with TLS, true over UDP with
// DTLS.
class SecureSessionOverTransport : public ::testing::TestWithParam<bool> {};

INSTANTIATE_TEST_SUITE_P(Transports, SecureSessionOverTransport, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Udp" : "Tcp"; });

TEST_P(SecureSessionOverTransport, InspectorWorksAndNeverShowsTheKey) {
  const bool udp = GetParam();
  KeyFolder keys;
  // With --require-secure the simulator answers only secure sessions, which the "plain" case
  // relies on.
  Simulator sim({"--psk-file", keys.slots(), "--require-secure"}, udp);
  ASSERT_NE(sim.banner().find(std::string("secure sessions only (") + (udp ? "DTLS" : "TLS") +
                              " with 1 key)"),
            std::string::npos)
      << sim.banner();
  const std::string secure = udp ? "hart-ips+udp://" : "hart-ips://";
  const std::string plain = udp ? "hart-ip+udp://" : "hart-ip://";
  // Each secure URL carries the identity and the path of the host's key file, never the key
  // itself.
  const std::string url =
      secure + "127.0.0.1:" + sim.port() + "?identity=" + kIdentity + "&key-file=" + keys.hostKey();
  // The order of these cases matters. The audit-log cases expect entries left by the "plain",
  // "wrong identity" and "write" runs before them, so moving those after the audit log would make
  // its expectations fail.
  const InspectorCase cases[] = {
      {"identify",
       {"--device", url, "--trace-wire", "identify"},
       0,
       {"unique address", "11:98:"},
       {}},
      {"read", {"--device", url, "--json", "read", "tag"}, 0, {"PH-4711"}, {}},
      // Several commands of one read go in one Direct PDU.
      {"read several",
       {"--device", url, "--trace-wire", "read", "tag", "sensor_damping_value", "prime_unit",
        "input_upper_value"},
       0,
       {"PH-4711"},
       {"direct PDU request", "direct PDU response"}},
      {"write", {"--device", url, "--trace-wire", "write", "prime_unit=mV"}, 0, {}, {}},
      {"run", {"--device", url, "run", "perform_master_reset"}, 0, {}, {}},
      {"plain",
       {"--device", plain + "127.0.0.1:" + sim.port() + "?timeout=300&retries=0", "identify"},
       1,
       {},
       {"may require a secure session"}},
      {"wrong identity",
       {"--device",
        secure + "127.0.0.1:" + sim.port() + "?identity=somebody-else&key-file=" + keys.hostKey(),
        "identify"},
       1,
       {},
       {"knows no identity \"somebody-else\""}},
      // Newest first: this session, open; the unknown identity's, cut off; the version 1
      // initiate left unanswered; the write's.
      {"audit log",
       {"--device", url, "audit-log"},
       0,
       {"secure sessions only", "sessions, newest first:", "127.0.0.1 port", "open", "aborted",
        "bad initiate, insecure", "writes made"},
       {}},
      {"audit log as JSON",
       {"--device", url, "--json", "audit-log"},
       0,
       {"\"secureOnly\": true", "\"sessions\"", "\"client\": \"127.0.0.1\"", "\"bad initiate\""},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto run = runInspector(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_TRUE(containsInOrder(run.out, c.out));
    EXPECT_TRUE(containsInOrder(run.err, c.err));
    // Every case, whether it succeeds or fails, must keep the key out of both streams.
    EXPECT_EQ(run.out.find(kKeyHex), std::string::npos);
    EXPECT_EQ(run.err.find(kKeyHex), std::string::npos);
  }
  // The same from the environment variable, on a command line that holds no key.
  ::setenv("DD_HART_IP_KEY", kKeyHex.c_str(), 1);
  // The URL names the identity but no key file, so the key can come only from DD_HART_IP_KEY. The
  // variable is set in this process and so reaches the inspector's child process, and it is unset
  // before any check so that a failure cannot leave it behind.
  const auto fromVariable =
      runInspector({"--device", secure + "127.0.0.1:" + sim.port() + "?identity=" + kIdentity,
                    "read", "tag"});
  ::unsetenv("DD_HART_IP_KEY");
  EXPECT_EQ(fromVariable.exitCode, 0) << fromVariable.err;
  EXPECT_EQ(fromVariable.out.find(kKeyHex), std::string::npos);
}

// The first simulator gets a slot file that others may read and must not start. The second gets a
// private one, so the host's key file, of mode 0640, is what the inspector then refuses.
TEST(SecureSessionProgramTest, KeyFilesOthersMayReadAreRefusedByBoth) {
  KeyFolder keys;
  ::chmod(keys.slots().c_str(), 0644);
  ::chmod(keys.hostKey().c_str(), 0640);
  Simulator refused({"--psk-file", keys.slots()});
  EXPECT_EQ(refused.banner().find("ready"), std::string::npos) << refused.banner();

  ::chmod(keys.slots().c_str(), 0600);
  // This simulator runs without --require-secure, because these runs only need a server to reach.
  Simulator sim({"--psk-file", keys.slots()});
  const auto run = runInspector({"--device",
                                 "hart-ips://127.0.0.1:" + sim.port() + "?identity=" + kIdentity +
                                     "&key-file=" + keys.hostKey(),
                                 "identify"});
  // Exit code 1 comes with the message that names the file's mode and the chmod that fixes it.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("may be read or written by others (mode 0640); make it private with "
                         "chmod 600"),
            std::string::npos)
      << run.err;
  // A key in the URL is refused without being repeated.
  const auto inUrl = runInspector(
      {"--device",
       "hart-ips://127.0.0.1:" + sim.port() + "?identity=" + kIdentity + "&key=" + kKeyHex,
       "identify"});
  // A key given in the URL ends the run with exit code 2, and stderr must not echo the key back.
  EXPECT_EQ(inUrl.exitCode, 2) << inUrl.err;
  EXPECT_EQ(inUrl.err.find(kKeyHex), std::string::npos) << inUrl.err;
}

}  // namespace
}  // namespace dd::testing
