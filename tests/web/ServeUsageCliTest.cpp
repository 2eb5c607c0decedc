// ddinspect serve used wrongly: an address it cannot read, one beyond loopback without
// --allow-remote, a token file it cannot use, a language it does not know. Each is a usage
// error (exit 2) found before anything listens.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
      {"no port", {"serve", "--listen", "127.0.0.1"}, 2, {}, {"--listen 127.0.0.1: write ADDRESS:PORT"}},
      {"a host name", {"serve", "--listen", "localhost:8094"}, 2, {}, {"write ADDRESS:PORT"}},
      {"a port out of range", {"serve", "--listen", "127.0.0.1:70000"}, 2, {}, {"write ADDRESS:PORT"}},
      {"beyond loopback", {"serve", "--listen", "0.0.0.0:8094"}, 2, {},
       {"reachable from other machines: add --allow-remote"}},
      {"no token file", {"serve", "--token-file", "/nonexistent/token"}, 2, {}, {"cannot be read"}},
      {"a short token", {"serve", "--token-file", shortTokenFile()}, 2, {}, {"fewer than 16 characters"}},
      {"an unknown language", {"serve", "--lang", "xx"}, 2, {}, {"xx"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    expectInspectorCase(c, "serve refused to start");
  }
}

TEST(ServeUsageCliTest, TheHelpNamesEveryOption) {
  const auto run = runInspector({"serve", "--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(containsInOrder(run.out, {"--listen ADDRESS:PORT", "--allow-remote", "--token-file FILE",
                                        "--lang", "--set"}));
}

}  // namespace
}  // namespace dd::testing
