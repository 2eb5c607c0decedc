// Host and port as users write them: names, IPv4, bracketed IPv6, with and without a port,
// and the faults each caller turns into its own message.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "hart/Endpoint.hpp"

namespace dd::hart {
namespace {

// Each row pairs an input with the expected host and port; an empty host means parsing must fail,
// and only then is the fault compared.
struct EndpointCase {
  const char* text;
  std::optional<std::string> host;  // none: no endpoint
  std::optional<std::uint16_t> port;
  // The default only fills rows that parse, and their fault is never checked.
  EndpointFault fault = EndpointFault::kNoHost;
};

// Port 0 and 65535 are accepted as the bounds, while 65536, an empty port, a sign and trailing
// letters are each reported as a bad port.
const EndpointCase kCases[] = {
    {"127.0.0.1:5094", "127.0.0.1", 5094},
    {"gateway.local", "gateway.local", std::nullopt},
    {"gateway.local:0", "gateway.local", 0},
    {"[::1]:5094", "::1", 5094},
    {"[fe80::1]", "fe80::1", std::nullopt},
    {"127.0.0.1:65535", "127.0.0.1", 65535},
    {"127.0.0.1:65536", std::nullopt, std::nullopt, EndpointFault::kBadPort},
    {"127.0.0.1:", std::nullopt, std::nullopt, EndpointFault::kBadPort},
    {"127.0.0.1:50x", std::nullopt, std::nullopt, EndpointFault::kBadPort},
    {"127.0.0.1:-1", std::nullopt, std::nullopt, EndpointFault::kBadPort},
    {":5094", std::nullopt, std::nullopt, EndpointFault::kNoHost},
    {"", std::nullopt, std::nullopt, EndpointFault::kNoHost},
    {"[::1", std::nullopt, std::nullopt, EndpointFault::kUnclosedBracket},
    {"[::1]5094", std::nullopt, std::nullopt, EndpointFault::kTextAfterHost},
    {"[]:5094", std::nullopt, std::nullopt, EndpointFault::kNoHost},
};

TEST(Endpoint, SplitsHostAndPortOrSaysWhatIsWrong) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EndpointFault fault{};
    const auto endpoint = parseEndpoint(c.text, &fault);
    // The assertion ends the test on a mismatch, so the dereference of the expected host below
    // runs only when both sides have a value.
    ASSERT_EQ(endpoint.has_value(), c.host.has_value());
    if (!endpoint) {
      // On success the fault is left unchecked, since the parser's contract is only tested for the
      // failure path.
      EXPECT_EQ(fault, c.fault);
      continue;
    }
    EXPECT_EQ(endpoint->host, *c.host);
    EXPECT_EQ(endpoint->port, c.port);
  }
}

// The IPv6 literal is given without brackets, and an octet of 256 makes the text not an IPv4
// address.
TEST(Endpoint, TellsAddressesFromNames) {
  EXPECT_TRUE(isAddressLiteral("127.0.0.1"));
  EXPECT_TRUE(isAddressLiteral("::1"));
  EXPECT_FALSE(isAddressLiteral("localhost"));
  EXPECT_FALSE(isAddressLiteral("127.0.0.256"));
}

}  // namespace
}  // namespace dd::hart
