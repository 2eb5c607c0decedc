#pragma once
// Writes the messages a link's tap saw as a pcap file, so that a packet decoder reads them
// as it would a capture of the wire: Ethernet frames of IPv4 packets between the host at
// 127.0.0.1:50000 and the device at 127.0.0.1:5094, as UDP datagrams or as one TCP stream
// with its handshake and sequence numbers.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "hart/Link.hpp"

namespace dd::testing {

class PacketCapture {
 public:
  /// A tap for LinkOptions::tap that records into this capture.
  hart::Tap tap();
  void add(hart::Direction direction, std::span<const std::uint8_t> bytes);

  void writeUdp(const std::filesystem::path& file) const;
  void writeTcp(const std::filesystem::path& file) const;

  std::size_t size() const noexcept { return messages_.size(); }

 private:
  struct Message {
    hart::Direction direction;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Message> messages_;
};

/// What tshark printed for `fields` of every packet of `file` that `filter` selects, one
/// line per packet, fields separated by '|'; `decodeAs` ("tcp.port==5094,tls") tells tshark
/// how to read a port. Fails the test when tshark cannot run.
std::vector<std::vector<std::string>> tsharkFields(const std::filesystem::path& file,
                                                   const std::string& filter,
                                                   const std::vector<std::string>& fields,
                                                   const std::string& decodeAs = "");

}  // namespace dd::testing
