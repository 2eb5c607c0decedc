// ddinspect serve used wrongly: an address it cannot read, one beyond loopback without
// --allow-remote, a token file it cannot use, a language it does not know. Each is a usage
// error (exit 2) found before anything listens.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "DeviceInspector.hpp"
#include "RunInspector.hpp"

namespace dd::testing {
namespace {

std::string shortTokenFile() {
  const auto path = std::filesystem::temp_directory_path() / "ddinspect-serve-short.token";
  std::ofstream(path) << "short\n";
  return path.string();
}

TEST(ServeUsageCliTest, MistakesAreUsageErrors) {
  const InspectorCase cases[] = {
      {"no port",
       {"serve", "--listen", "127.0.0.1"},
       2,
       {},
       {"--listen 127.0.0.1: write ADDRESS:PORT"}},
      {"a host name", {"serve", "--listen", "localhost:8094"}, 2, {}, {"write ADDRESS:PORT"}},
      {"a port out of range",
       {"serve", "--listen", "127.0.0.1:70000"},
       2,
       {},
       {"write ADDRESS:PORT"}},
      {"beyond loopback",
       {"serve", "--listen", "0.0.0.0:8094"},
       2,
       {},
       {"reachable from other machines: add --allow-remote"}},
      {"no token file", {"serve", "--token-file", "/nonexistent/token"}, 2, {}, {"cannot be read"}},
      {"a short token",
       {"serve", "--token-file", shortTokenFile()},
       2,
       {},
       {"fewer than 16 characters"}},
      {"an unknown language", {"serve", "--lang", "xx"}, 2, {}, {"xx"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    expectInspectorCase(c, "serve refused to start");
  }
}

// A port another program holds: serve says why it cannot listen, and exits with 1.
TEST(ServeUsageCliTest, AnAddressItCannotTakeIsNamedWithTheReason) {
  const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(holder, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), length), 0);
  ASSERT_EQ(::listen(holder, 1), 0);
  ASSERT_EQ(::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string listen = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  const auto run = runInspector({"serve", "--listen", listen});
  ::close(holder);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.out.empty()) << run.out;
  EXPECT_TRUE(containsInOrder(run.err, {"cannot listen on " + listen + ": ", "in use"})) << run.err;
}

// The token of --token-file is the user's own: printed to a terminal, never into a pipe or a
// file, which may be a log; the address to open says where the token is instead.
TEST(ServeUsageCliTest, ATokenFromAFileIsNotPrintedIntoAPipe) {
  const auto file = std::filesystem::temp_directory_path() / "ddinspect-serve-own.token";
  const std::string token = "own-secret-0123456789";
  std::ofstream(file) << token << "\n";
  InspectorProcess serve({"serve", "--listen", "127.0.0.1:0", "--token-file", file.string()});
  const std::string page = serve.nextLine();
  const std::string withToken = serve.nextLine();
  EXPECT_EQ(serve.stop(SIGTERM), 0);
  std::filesystem::remove(file);
  EXPECT_TRUE(page.starts_with("http://127.0.0.1:")) << page;
  EXPECT_EQ(withToken, page + "?token=TOKEN, TOKEN being the first line of " + file.string() +
                           " (shown on a terminal only)");
  EXPECT_EQ(withToken.find(token), std::string::npos);
}

TEST(ServeUsageCliTest, TheHelpNamesEveryOption) {
  const auto run = runInspector({"serve", "--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(containsInOrder(run.out, {"--listen ADDRESS:PORT", "--allow-remote",
                                        "--token-file FILE", "--lang", "--verbose", "--set"}));
}

}  // namespace
}  // namespace dd::testing
