/*
 * Turns the HART-IP messages a link's tap recorded into pcap files that a packet decoder reads as
 * a capture of the wire, and runs tshark over such a file to collect chosen fields. tap() hands
 * out a closure that calls add(), which appends each message with its direction to messages_.
 * writeUdp wraps each message in a datagram of its own, while writeTcp first writes a three-way
 * handshake and then one segment per message with advancing sequence numbers. Both pass their
 * frames to writePcap, which adds the file header and a record header for each frame.
 */
#include "PacketCapture.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace dd::testing {
namespace {

// ports() uses these as the source and destination: Sent goes from the host's port to the device's
// port, and Received goes the other way.
constexpr std::uint16_t kHostPort = 50000;
constexpr std::uint16_t kDevicePort = 5094;
constexpr std::uint32_t kLoopback = 0x7F000001;
constexpr std::uint8_t kTcp = 6;
constexpr std::uint8_t kUdp = 17;
constexpr std::uint8_t kSyn = 0x02;
constexpr std::uint8_t kPush = 0x08;
constexpr std::uint8_t kAck = 0x10;

// Writes the low 16 bits in network (big-endian) order and drops any higher bits.
void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  put16(out, value >> 16);
  put16(out, value & 0xFFFF);
}

void putLittle32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void putLittle16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// One's-complement sum of big-endian 16-bit words, with the carries folded back in. The header
// passed is always the 20-byte IPv4 header, so no odd byte is left over.
std::uint16_t ipChecksum(std::span<const std::uint8_t> header) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < header.size(); i += 2) {
    sum += static_cast<std::uint32_t>(header[i] << 8 | header[i + 1]);
  }
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum);
}

// An Ethernet frame around an IPv4 packet with `transport` (its header and payload).
std::vector<std::uint8_t> ethernetIp(std::uint8_t protocol,
                                     std::span<const std::uint8_t> transport) {
  // Twelve zero bytes fill the destination and source MAC fields, followed by EtherType 0x0800 for
  // IPv4.
  std::vector<std::uint8_t> frame(12, 0x00);  // both MAC addresses zero, as on loopback
  put16(frame, 0x0800);
  std::vector<std::uint8_t> ip;
  // 0x45 means version 4 with a header length of 5 words (20 bytes), which matches the 20 added to
  // the total length below.
  ip.push_back(0x45);
  ip.push_back(0);
  put16(ip, static_cast<std::uint32_t>(20 + transport.size()));
  put16(ip, 0);
  // Sets the don't-fragment flag with a fragment offset of zero, and the next byte is a TTL of 64.
  put16(ip, 0x4000);
  ip.push_back(64);
  ip.push_back(protocol);
  // The checksum field must be zero while the sum is taken; bytes 10 and 11 are filled in
  // afterwards.
  put16(ip, 0);
  put32(ip, kLoopback);
  put32(ip, kLoopback);
  const std::uint16_t checksum = ipChecksum(ip);
  ip[10] = static_cast<std::uint8_t>(checksum >> 8);
  ip[11] = static_cast<std::uint8_t>(checksum);
  frame.insert(frame.end(), ip.begin(), ip.end());
  frame.insert(frame.end(), transport.begin(), transport.end());
  return frame;
}

std::pair<std::uint16_t, std::uint16_t> ports(hart::Direction direction) {
  return direction == hart::Direction::Sent ? std::pair{kHostPort, kDevicePort}
                                            : std::pair{kDevicePort, kHostPort};
}

std::vector<std::uint8_t> udp(hart::Direction direction, std::span<const std::uint8_t> payload) {
  const auto [from, to] = ports(direction);
  std::vector<std::uint8_t> datagram;
  put16(datagram, from);
  put16(datagram, to);
  // The UDP length counts the 8-byte header plus the payload, so a 13-byte message gives 21.
  put16(datagram, static_cast<std::uint32_t>(8 + payload.size()));
  put16(datagram, 0);  // no checksum, as IPv4 allows
  datagram.insert(datagram.end(), payload.begin(), payload.end());
  return ethernetIp(kUdp, datagram);
}

std::vector<std::uint8_t> tcp(hart::Direction direction, std::uint32_t sequence,
                              std::uint32_t acknowledged, std::uint8_t flags,
                              std::span<const std::uint8_t> payload) {
  const auto [from, to] = ports(direction);
  std::vector<std::uint8_t> segment;
  put16(segment, from);
  put16(segment, to);
  put32(segment, sequence);
  put32(segment, acknowledged);
  // A data offset of 5 words gives a 20-byte header with no options. The window is 65535, and the
  // checksum and urgent pointer stay zero.
  segment.push_back(5 << 4);
  segment.push_back(flags);
  put16(segment, 65535);
  put16(segment, 0);
  put16(segment, 0);
  segment.insert(segment.end(), payload.begin(), payload.end());
  return ethernetIp(kTcp, segment);
}

void writePcap(const std::filesystem::path& file,
               const std::vector<std::vector<std::uint8_t>>& packets) {
  std::vector<std::uint8_t> out;
  // The magic number is written little-endian, and so is every later field, so readers take that
  // byte order. Then come version 2.4, zero time zone and accuracy, a snapshot length of 65535,
  // and the link type.
  putLittle32(out, 0xA1B2C3D4);
  putLittle16(out, 2);
  putLittle16(out, 4);
  putLittle32(out, 0);
  putLittle32(out, 0);
  putLittle32(out, 65535);
  putLittle32(out, 1);  // Ethernet
  std::uint32_t microseconds = 0;
  for (const auto& packet : packets) {
    // Each packet is stamped 1 ms after the one before it. At the 1000th packet, microseconds
    // reaches 1,000,000, so the seconds field gains one and the fraction becomes 0.
    microseconds += 1000;
    putLittle32(out, 1765584000 + microseconds / 1000000);
    putLittle32(out, microseconds % 1000000);
    // The captured length and the original length are the same, because no packet is cut short.
    putLittle32(out, static_cast<std::uint32_t>(packet.size()));
    putLittle32(out, static_cast<std::uint32_t>(packet.size()));
    out.insert(out.end(), packet.begin(), packet.end());
  }
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

}  // namespace

hart::Tap PacketCapture::tap() {
  return [this](hart::Direction direction, std::span<const std::uint8_t> bytes) {
    add(direction, bytes);
  };
}

void PacketCapture::add(hart::Direction direction, std::span<const std::uint8_t> bytes) {
  messages_.push_back({direction, {bytes.begin(), bytes.end()}});
}

void PacketCapture::writeUdp(const std::filesystem::path& file) const {
  std::vector<std::vector<std::uint8_t>> packets;
  for (const auto& message : messages_) packets.push_back(udp(message.direction, message.bytes));
  writePcap(file, packets);
}

void PacketCapture::writeTcp(const std::filesystem::path& file) const {
  // A SYN uses up one sequence number on each side. So the host's SYN carries 1000, the reply
  // carries 5000 and acknowledges 1001, and the final ACK carries 1001 and acknowledges 5001.
  std::uint32_t host = 1000;
  std::uint32_t device = 5000;
  std::vector<std::vector<std::uint8_t>> packets;
  packets.push_back(tcp(hart::Direction::Sent, host, 0, kSyn, {}));
  packets.push_back(tcp(hart::Direction::Received, device, host + 1, kSyn | kAck, {}));
  ++host;
  ++device;
  packets.push_back(tcp(hart::Direction::Sent, host, device, kAck, {}));
  for (const auto& message : messages_) {
    const auto size = static_cast<std::uint32_t>(message.bytes.size());
    if (message.direction == hart::Direction::Sent) {
      // Each data segment acknowledges everything the other side has sent. A 13-byte request sent
      // at 1001 moves the host's next sequence number to 1014.
      packets.push_back(tcp(message.direction, host, device, kPush | kAck, message.bytes));
      host += size;
    } else {
      packets.push_back(tcp(message.direction, device, host, kPush | kAck, message.bytes));
      device += size;
    }
  }
  writePcap(file, packets);
}

std::vector<std::vector<std::string>> tsharkFields(const std::filesystem::path& file,
                                                   const std::string& filter,
                                                   const std::vector<std::string>& fields,
                                                   const std::string& decodeAs) {
  // The path and the filter are wrapped in single quotes for the shell. The option -E occurrence=f
  // keeps only the first occurrence of a field that repeats in a packet.
  std::string command = "tshark -n -r '" + file.string() + "' -Y '" + filter +
                        "' -T fields -E separator='|' -E occurrence=f";
  if (!decodeAs.empty()) command += " -d '" + decodeAs + "'";
  for (const auto& field : fields) command += " -e " + field;
  // tshark's notes (running as root, say) go to stderr; a failure shows in its exit status.
  command += " 2>/dev/null";
  std::vector<std::vector<std::string>> rows;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot run: " << command;
    return rows;
  }
  std::array<char, 4096> line{};
  while (std::fgets(line.data(), static_cast<int>(line.size()), pipe)) {
    std::string text(line.data());
    if (!text.empty() && text.back() == '\n') text.pop_back();
    std::vector<std::string> row;
    std::stringstream split(text);
    std::string field;
    while (std::getline(split, field, '|')) row.push_back(field);
    // getline produces no field after a trailing '|', so an empty one is added here. This way "a|"
    // becomes two columns, the same as the number of fields asked for.
    if (text.ends_with('|')) row.emplace_back();
    rows.push_back(std::move(row));
  }
  // A non-zero exit status fails the test, but the rows already read are still returned.
  if (const int status = ::pclose(pipe); status != 0) {
    ADD_FAILURE() << "tshark failed (status " << status << "): " << command;
  }
  return rows;
}

}  // namespace dd::testing
