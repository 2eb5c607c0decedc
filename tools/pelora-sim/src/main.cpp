// pelora-sim: a simulated Pelora S PH transmitter that a host can talk to over HART-IP
// (TCP and UDP) and over a serial line (a pseudo-terminal it opens, or a real port).

#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>
#include <optional>
#include <string>

#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>

#include "ProgramVersion.hpp"
#include "SimulatedDevice.hpp"
#include "hart/Endpoint.hpp"
#include "hart/LineTiming.hpp"
#include "hart/PreSharedKey.hpp"
#include "hart/Servers.hpp"
#include "hart/WireTrace.hpp"
#include "host/ComponentLocation.hpp"
#include "hostmodel/Error.hpp"

namespace {

// CLI11 fills this in main, which checks the option combinations before run reads it; an empty
// string means the option was not given.
struct Options {
  std::string component;
  // Split by splitEndpoint only when HART-IP is served.
  std::string hartIp = "127.0.0.1:5094";
  bool noHartIp = false;
  bool noTcp = false;
  bool noUdp = false;
  // Empty for no serial line, "pty" for a pseudo-terminal, anything else a port path.
  std::string serial;
  // Bits a second the serial line is paced at; unpaced without.
  std::optional<std::int64_t> lineSpeed;
  std::string stateFile;
  // Left unset when not given, so the state file's id or the device's default applies.
  std::optional<std::uint32_t> deviceId;
  bool steady = false;
  // Raw STATUS_BYTE=BITS words, parsed by readFaults in run.
  std::vector<std::string> faults;
  std::size_t maxSessions = 8;
  std::string pskFile;
  bool requireSecure = false;
  // Only "bytes" or "hex-text" get past the CLI11 check.
  std::string pskEncoding = "bytes";
  bool verbose = false;
  bool traceWire = false;
  // The state at start, over the state file's.
  std::optional<bool> writeProtect;
  std::optional<int> deviceRevision;
  std::optional<int> pollingAddress;
  // main refuses it without --state.
  bool factoryReset = false;
};

// The configuration values the start-state options set, each with the option that set it.
std::vector<pelora_sim::StartValue> startValues(const Options& options) {
  // Each entry carries the option's text, so a value the device refuses can be blamed on the
  // option that gave it. An option not given adds nothing, leaving the state file's value.
  std::vector<pelora_sim::StartValue> values;
  if (options.writeProtect) {
    values.push_back({*options.writeProtect ? "--write-protect" : "--no-write-protect",
                      "write_protect", dd::Value::Long(*options.writeProtect ? 1 : 0)});
  }
  if (options.deviceRevision) {
    values.push_back({"--device-revision " + std::to_string(*options.deviceRevision),
                      "transmitter_revision", dd::Value::Long(*options.deviceRevision)});
  }
  if (options.pollingAddress) {
    values.push_back({"--polling-address " + std::to_string(*options.pollingAddress),
                      "polling_address", dd::Value::Long(*options.pollingAddress)});
  }
  return values;
}

// A trace line, written whole on stderr.
void writeTraceLine(const std::string& line) {
  // The newline is joined on before the one insertion, so the line goes out as one piece rather
  // than two.
  std::cerr << (line + '\n') << std::flush;
}

// A mistake on the command line; main turns it into exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::pair<std::string, std::uint16_t> splitEndpoint(const std::string& text) {
  dd::hart::EndpointFault fault{};
  const auto endpoint = dd::hart::parseEndpoint(text, &fault);
  if (endpoint && !endpoint->port) {
    throw UsageError("--hart-ip " + text + ": write ADDRESS:PORT, for example 127.0.0.1:5094");
  }
  if (!endpoint) {
    if (fault == dd::hart::EndpointFault::kBadPort && !text.ends_with(':')) {
      throw UsageError("--hart-ip " + text + ": the port must be a number from 0 to 65535");
    }
    throw UsageError("--hart-ip " + text + ": write ADDRESS:PORT, for example 127.0.0.1:5094");
  }
  return {endpoint->host, *endpoint->port};
}

std::map<std::string, std::uint8_t> readFaults(const std::vector<std::string>& faults) {
  std::map<std::string, std::uint8_t> result;
  for (const auto& fault : faults) {
    const auto equals = fault.find('=');
    // 256 marks a word not yet read as valid, since no status byte holds it. A missing '=', an
    // empty name, or anything other than a number from 0 to 255 after '=' ends as a UsageError.
    unsigned long bits = 256;
    if (equals != std::string::npos && equals > 0) {
      try {
        std::size_t used = 0;
        // Base 0 lets the bits be written as 0x10, 020 or 16. used must reach the end of the word,
        // so "a=16x" is refused.
        bits = std::stoul(fault.substr(equals + 1), &used, 0);
        if (used != fault.size() - equals - 1) bits = 256;
      } catch (const std::exception&) {
        bits = 256;
      }
    }
    if (bits > 255) {
      throw UsageError("--fault " + fault +
                       ": write STATUS_BYTE=BITS, for example xmtr_specific_status_2=0x10");
    }
    // Repeats of one status byte are OR'd together: a=0x10 and a=0x01 give 0x11.
    result[fault.substr(0, equals)] |= static_cast<std::uint8_t>(bits);
  }
  return result;
}

// Builds the device first, so component, state file and option errors end the run before any port
// is opened. It then opens the requested servers on one io_context and runs it until SIGINT or
// SIGTERM stops it.
int run(const Options& options) {
  const auto location = dd::host::locateComponent(options.component);
  if (!location) {
    throw UsageError(
        "no component: ZELQRN_V11980101 is not registered and none was built "
        "beside pelora-sim; pass --component PATH");
  }
  pelora_sim::DeviceOptions deviceOptions;
  deviceOptions.deviceId = options.deviceId;
  deviceOptions.steady = options.steady;
  deviceOptions.stateFile = options.stateFile;
  deviceOptions.faults = readFaults(options.faults);
  deviceOptions.startValues = startValues(options);
  deviceOptions.factoryReset = options.factoryReset;
  pelora_sim::SimulatedDevice device(location->file, deviceOptions);

  asio::io_context io;
  // One handler serves both the HART-IP and the serial server. The verbose line is written only
  // when the device gave both a reply and a record of the exchange.
  const auto handler = [&](const dd::hart::Frame& request) {
    auto reply = device.handle(request);
    if (options.verbose && device.lastExchange() && reply) {
      const auto& exchange = *device.lastExchange();
      std::cerr << "pelora-sim: command " << exchange.command << " (" << exchange.commandName
                << ") transaction " << exchange.transaction << ": response code "
                << exchange.responseCode << '\n';
    }
    // What went wrong inside the device (a change it could not save, say): one line for the
    // request it went wrong in, verbose or not.
    if (!device.lastError().empty()) {
      std::cerr << "pelora-sim: " << device.lastError() << '\n';
    }
    return reply;
  };

  std::unique_ptr<dd::hart::HartIpServer> ipServer;
  if (!options.noHartIp) {
    const auto [address, port] = splitEndpoint(options.hartIp);
    dd::hart::HartIpServerOptions ipOptions;
    ipOptions.address = address;
    ipOptions.port = port;
    ipOptions.tcp = !options.noTcp;
    ipOptions.udp = !options.noUdp;
    ipOptions.maxSessions = options.maxSessions;
    if (!options.pskFile.empty()) {
      auto keys = dd::hart::readServerKeyFile(options.pskFile);
      if (!keys) throw std::runtime_error("--psk-file: " + keys.error().message);
      ipOptions.keys = std::move(*keys);
      // Any value other than "hex-text" means the key's bytes; CLI11 lets only these two through.
      ipOptions.keyEncoding = options.pskEncoding == "hex-text" ? dd::hart::PskEncoding::kHexText
                                                                : dd::hart::PskEncoding::kKeyBytes;
      // Applied only with keys; main refuses --require-secure without --psk-file.
      ipOptions.requireSecure = options.requireSecure;
    }
    // Direct PDU goes to this device; the audit log counts its configuration changes.
    ipOptions.deviceAddress = [&device] { return device.uniqueAddress(); };
    ipOptions.configurationChanges = [&device] { return device.configurationChanges(); };
    // Zero without --psk-file, which keeps the secure-session note off the listening lines below.
    const std::size_t slots = ipOptions.keys.size();
    if (options.traceWire) {
      ipOptions.tap = dd::hart::traceTap(dd::hart::TraceFraming::HartIp,
                                         dd::hart::TraceSide::Device, "HART-IP", writeTraceLine);
    }
    auto opened = dd::hart::HartIpServer::open(io, ipOptions, handler);
    if (!opened)
      throw std::runtime_error("HART-IP on " + options.hartIp + ": " + opened.error().message);
    ipServer = std::move(*opened);
    // Only transports with a non-zero port are listed, so --no-tcp or --no-udp leaves its line
    // out.
    if (ipServer->tcpPort() != 0) {
      std::cout << "HART-IP TCP " << address << ':' << ipServer->tcpPort();
      if (slots != 0) {
        std::cout << (options.requireSecure ? ", secure sessions only" : ", secure sessions too")
                  << " (TLS with " << slots << (slots == 1 ? " key)" : " keys)");
      }
      std::cout << '\n';
    }
    if (ipServer->udpPort() != 0) {
      std::cout << "HART-IP UDP " << address << ':' << ipServer->udpPort();
      if (slots != 0) {
        std::cout << (options.requireSecure ? ", secure sessions only" : ", secure sessions too")
                  << " (DTLS with " << slots << (slots == 1 ? " key)" : " keys)");
      }
      std::cout << '\n';
    }
  }

  std::unique_ptr<dd::hart::SerialServer> serialServer;
  if (!options.serial.empty()) {
    dd::hart::SerialServerOptions serialOptions;
    // A callback rather than a number, so the server can use the device's response_preambles as it
    // stands, not as it was at start.
    serialOptions.responsePreambles = [&device] { return device.responsePreambles(); };
    if (options.lineSpeed) {
      // main keeps lineSpeed within 1 to kMaxPacedBitRate, so the cast to unsigned keeps its
      // value.
      serialOptions.pacing = dd::hart::LinePacing{static_cast<unsigned>(*options.lineSpeed),
                                                  dd::hart::kDeviceTurnaround};
    }
    // The lines were printed at start: the trace names them by kind ("on HART-IP", "on
    // serial").
    if (options.traceWire) {
      serialOptions.tap = dd::hart::traceTap(dd::hart::TraceFraming::Serial,
                                             dd::hart::TraceSide::Device, "serial", writeTraceLine);
    }
    // Only the exact text "pty" opens a pseudo-terminal; any other text is opened as a port path.
    auto opened =
        options.serial == "pty"
            ? dd::hart::SerialServer::openPseudoTerminal(io, serialOptions, handler)
            : dd::hart::SerialServer::openPort(io, options.serial, serialOptions, handler);
    if (!opened)
      throw std::runtime_error("serial " + options.serial + ": " + opened.error().message);
    serialServer = std::move(*opened);
    std::cout << "serial " << serialServer->path() << '\n';
  }

  // The signals are caught before "ready" is printed: a host that stops the device as soon
  // as it is ready sees it stop cleanly.
  asio::signal_set signals(io, SIGINT, SIGTERM);
  // Stops both servers, then the loop, so io.run returns and run prints "stopped" and returns 0.
  // The error code and signal number are not used.
  signals.async_wait([&](const std::error_code&, int) {
    if (ipServer) ipServer->stop();
    if (serialServer) serialServer->stop();
    io.stop();
  });

  // Printed last and flushed by std::endl, so a host waiting for "ready" has every listening line
  // above it.
  const auto address = device.uniqueAddress();
  std::cout << "device Pelora S PH, unique address " << address.uniqueText() << ", polling address "
            << static_cast<int>(device.pollingAddress()) << '\n'
            << "ready" << std::endl;
  io.run();
  std::cout << "stopped" << std::endl;
  return 0;
}

}  // namespace

// The value of --component on the command line, for --version, which answers before the
// command line is read whole.
std::string componentArgument(int argc, char** argv) {
  // The first --component wins, in the two-word or the "=" form. A --component as the last word
  // has no value and is passed over. None found gives an empty string.
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--component" && i + 1 < argc) return argv[i + 1];
    if (word.starts_with("--component=")) return word.substr(std::string("--component=").size());
  }
  return {};
}

bool asksForVersion(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    // Any word equal to --version counts, wherever it stands, even as the value of another option.
    if (std::string(argv[i]) == "--version") return true;
  }
  return false;
}

// The statuses listed match main's returns: 2 for parse errors, UsageError and OptionError, 1 for
// any other exception.
constexpr const char* kHelpFooter =
    "Exit status:\n"
    "  0  stopped by SIGINT or SIGTERM after \"ready\"; --help, --version\n"
    "  1  it could not start: the component cannot be loaded, the state file cannot be read\n"
    "     or written, an address cannot be bound (the reason is named), a serial port cannot\n"
    "     be opened\n"
    "  2  a mistake on the command line: an unknown option, a value out of range, a --fault\n"
    "     or start-state option the device cannot take\n"
    "\n"
    "Environment:\n"
    "  DD_COMPONENT_REGISTRY  the folder of registration records searched first\n"
    "  XDG_DATA_HOME          the per-user records are in $XDG_DATA_HOME/dd-components\n"
    "                         (default ~/.local/share/dd-components)\n"
    "  XDG_DATA_DIRS          system folders whose dd-components hold installed records\n"
    "                         (default /usr/local/share:/usr/share)\n"
    "\n"
    "Files:\n"
    "  --psk-file FILE        the keys of secure sessions, one slot a line: IDENTITY KEY-HEX\n"
    "                         ('#' begins a comment line); mode 0600 or stricter, else\n"
    "                         refused. Make a key with: openssl rand -hex 16\n"
    "  --state FILE           the configuration kept over restarts (JSON, mode 0600 when\n"
    "                         made); without --state every start is from factory settings\n"
    "                         and writes last until the program stops\n"
    "  ZELQRN_V11980101.component  the component's registration record, in the folders above\n";

int main(int argc, char** argv) {
  // Answered before CLI11 parses, so the version is printed even when the rest of the command line
  // is wrong.
  if (asksForVersion(argc, argv)) {
    dd::program::printVersion(std::cout, "pelora-sim", componentArgument(argc, argv));
    return 0;
  }
  Options options;
  CLI::App app{
      "pelora-sim - a simulated Pelora S PH / KLV 610 / V2.30 transmitter.\n"
      "It answers the commands of the device description over HART-IP (TCP and UDP) and\n"
      "over a serial line, keeps its configuration in a state file, and stops cleanly on\n"
      "SIGINT or SIGTERM. It prints where it listens, then \"ready\".",
      "pelora-sim"};
  // Makes --help show each option's default value.
  app.option_defaults()->always_capture_default();
  app.add_option("--component", options.component,
                 "Component file to load instead of the registered or built one")
      ->check(CLI::ExistingFile);
  app.add_option("--hart-ip", options.hartIp,
                 "Serve HART-IP on ADDRESS:PORT (TCP and UDP; port 0 picks a free one)")
      ->type_name("ADDRESS:PORT");
  app.add_flag("--no-hart-ip", options.noHartIp, "Do not serve HART-IP (serial only)");
  app.add_flag("--no-tcp", options.noTcp, "Serve HART-IP over UDP only");
  app.add_flag("--no-udp", options.noUdp, "Serve HART-IP over TCP only");
  app.add_option("--serial", options.serial,
                 "Also answer on a serial line: \"pty\" opens a pseudo-terminal and prints its "
                 "path, anything else is a serial port to open")
      ->type_name("pty|PATH");
  app.add_option("--line-speed", options.lineSpeed,
                 "Pace the serial line as a HART FSK modem at BITS bit/s (a modem runs at "
                 "1200): each character of a reply, its preambles (0xFF, as many as the "
                 "device's response_preambles, 5 from the factory) included, goes out " +
                     std::to_string(dd::hart::kBitsPerCharacter) +
                     " bits after the one before (start bit, 8 data bits, odd parity, stop "
                     "bit); a request counts its own characters' time the same way, as if it "
                     "came over the line; the device starts to answer " +
                     std::to_string(dd::hart::kDeviceTurnaround.count()) +
                     " ms after the request ended (its turnaround). For a pseudo-terminal: a "
                     "real port paces itself. Unpaced without it")
      ->type_name("BITS");
  app.add_option("--state", options.stateFile,
                 "Keep the configuration in this file (made when missing, kept over restarts)")
      ->type_name("FILE");
  // The same 24-bit bound that readStateFile puts on a stored id.
  app.add_option("--device-id", options.deviceId,
                 "The 24-bit device id (default: the state "
                 "file's, else 1234567)")
      ->check(CLI::Range(0u, 0xFFFFFFu));
  app.add_flag("--steady", options.steady,
               "Keep the process still (7.00 pH, 25.0 degC) instead of letting it move");
  app.add_option("--fault", options.faults,
                 "Set bits of a status byte that command 48 returns: STATUS_BYTE=BITS "
                 "(repeatable), for example xmtr_specific_status_2=0x10")
      ->type_name("STATUS_BYTE=BITS");
  app.add_option("--max-sessions", options.maxSessions, "HART-IP sessions open at once")
      ->check(CLI::Range(1, 64));
  app.add_option("--psk-file", options.pskFile,
                 "Serve secure sessions (HART-IP version 2: TLS over TCP, DTLS over UDP, with "
                 "pre-shared keys; Direct PDU and the audit log inside them) "
                 "with the keys in FILE: one slot a line, IDENTITY KEY-HEX; the file's mode "
                 "must be 0600 or stricter")
      ->type_name("FILE");
  app.add_flag("--require-secure", options.requireSecure,
               "With --psk-file: leave version 1 (insecure) session initiates unanswered, as a "
               "device locked to secure sessions does");
  app.add_option("--psk-encoding", options.pskEncoding,
                 "What TLS is given as the secret: the key's bytes, or its lowercase hex text "
                 "and a zero byte, as some servers do")
      ->check(CLI::IsMember({"bytes", "hex-text"}));
  app.add_flag("--verbose,-v", options.verbose, "Log every request answered on stderr");
  app.add_flag("--trace-wire", options.traceWire,
               "Print every telegram received and sent on stderr, in hex, one a line, as "
               "ddinspect decode --stdin reads them back");
  // Only a flag given sets the state: left out, the state file's stays.
  app.add_flag_function(
      "--write-protect,!--no-write-protect",
      [&options](std::int64_t count) { options.writeProtect = count > 0; },
      "Start with write protect on (off); writes are then answered \"in write protect mode\". "
      "Kept in the state file");
  app.add_option("--device-revision", options.deviceRevision,
                 "Start as this device revision (command 0 answers it; the description is of "
                 "revision 1). Kept in the state file")
      ->check(CLI::Range(0, 255))
      ->type_name("N");
  app.add_option("--polling-address", options.pollingAddress,
                 "Start at this polling address (a host then needs ?address=N in its URL). "
                 "Kept in the state file")
      ->check(CLI::Range(0, 63))
      ->type_name("N");
  app.add_flag("--factory-reset", options.factoryReset,
               "Start from the factory settings: the state file's configuration, faults and "
               "change flags are dropped and the file written anew (its device id is kept). "
               "Needs --state");
  // Answered before the command line is read (main's first lines); here for the help.
  bool version = false;
  app.add_flag("--version", version,
               "Print the version of pelora-sim, of its component and of the device its "
               "description describes");
  app.footer(kHelpFooter);

  try {
    // Only syntax and the per-option checks are made here; combinations of options are checked
    // below.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --help as a ParseError with exit code 0; app.exit prints the help and returns
    // that 0. Every other parse error returns 2.
    if (e.get_exit_code() == 0) return app.exit(e);
    std::cerr << "pelora-sim: error: " << e.what() << "\n(run pelora-sim --help for usage)\n";
    return 2;
  }
  try {
    // These combinations are refused before run, so no component is loaded and no state file is
    // touched for a command line that cannot work.
    if (options.noHartIp && options.serial.empty()) {
      throw UsageError("--no-hart-ip leaves nothing to serve: add --serial pty or a port");
    }
    if (options.lineSpeed && options.serial.empty()) {
      throw UsageError("--line-speed paces the serial line: add --serial pty");
    }
    // This also rules out a zero or negative speed before run casts it to unsigned.
    if (options.lineSpeed &&
        (*options.lineSpeed < 1 || *options.lineSpeed > dd::hart::kMaxPacedBitRate)) {
      throw UsageError("--line-speed " + std::to_string(*options.lineSpeed) +
                       ": give the bit rate from 1 to " +
                       std::to_string(dd::hart::kMaxPacedBitRate) + " (a HART modem runs at 1200)");
    }
    if (options.noTcp && options.noUdp) {
      throw UsageError("--no-tcp and --no-udp together leave no HART-IP: use --no-hart-ip");
    }
    if (options.requireSecure && options.pskFile.empty()) {
      throw UsageError("--require-secure needs the keys: give them with --psk-file FILE");
    }
    if (options.factoryReset && options.stateFile.empty()) {
      throw UsageError(
          "--factory-reset resets a state file: give it with --state (without one, every start "
          "is from factory settings)");
    }
    return run(options);
  } catch (const UsageError& e) {
    std::cerr << "pelora-sim: error: " << e.what() << '\n';
    return 2;
  } catch (const pelora_sim::OptionError& e) {
    std::cerr << "pelora-sim: error: " << e.what() << '\n';
    return 2;
  } catch (const dd::Error& e) {
    std::cerr << "pelora-sim: error: " << e.description() << " (" << e.source() << ")\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "pelora-sim: error: " << e.what() << '\n';
    return 1;
  }
}
