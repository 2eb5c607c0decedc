// HART-IP messages from a TCP stream or a UDP datagram: decodeMessage on the whole input,
// MessageReader fed it in pieces, and the bodies' decoders (session initiate, Direct PDU,
// Read Audit Log) on every body.
//
// Input: one byte that says how the stream is cut into pieces (0: whole), then the stream.
//
// Properties: a message that decodes re-encodes to exactly its bytes; the reader, however
// the stream is cut, answers the messages that walking the stream header by header finds,
// in order, and stops at the same bad header, both as a client reads (version 1 only) and
// as a server does (any header framed by its byte count); a session initiate body that
// decodes re-encodes to its first five bytes; a Direct PDU that decodes re-encodes to its
// bytes, and a response's commands each hold a response code; an audit log that decodes
// holds the records its count says, and re-encodes to its bytes when its records have the
// common size.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "Check.hpp"
#include "Pieces.hpp"
#include "hart/AuditLog.hpp"
#include "hart/DirectPdu.hpp"
#include "hart/HartIp.hpp"

namespace {

namespace ip = dd::hart::ip;
using dd::fuzz::expect;
using Bytes = std::span<const std::uint8_t>;

bool sameMessage(const ip::Message& a, const ip::Message& b) {
  const ip::Header& x = a.header;
  const ip::Header& y = b.header;
  return x.version == y.version && x.type == y.type && x.id == y.id && x.status == y.status &&
         x.sequence == y.sequence && x.byteCount == y.byteCount && a.body == b.body;
}

void checkSessionInitiate(Bytes body) {
  const auto initiate = ip::decodeSessionInitiate(body);
  if (!initiate) return;
  const auto bytes = ip::encodeSessionInitiate(*initiate);
  expect(body.size() >= bytes.size() && std::equal(bytes.begin(), bytes.end(), body.begin()),
         "a session initiate body re-encodes to other bytes");
}

void checkDirectPdu(Bytes body) {
  for (const bool response : {false, true}) {
    const auto pdu = ip::decodeDirectPdu(body, response);
    if (!pdu) continue;
    for (const auto& command : pdu->commands) {
      expect(!response || !command.data.empty(), "a Direct PDU response lacks a response code");
    }
    const auto bytes = ip::encodeDirectPdu(*pdu);
    expect(bytes.ok(), "a decoded Direct PDU does not encode");
    expect(std::equal(bytes->begin(), bytes->end(), body.begin(), body.end()),
           "a Direct PDU re-encodes to other bytes");
  }
}

void checkAuditLog(Bytes body) {
  if (const auto request = ip::decodeAuditLogRequest(body)) {
    const auto bytes = ip::encodeAuditLogRequest(*request);
    expect(std::equal(bytes.begin(), bytes.end(), body.begin()),
           "a Read Audit Log request re-encodes to other bytes");
  }
  const auto log = ip::decodeAuditLog(body);
  if (!log) return;
  expect(log->records.size() == body[1], "an audit log holds another count of records");
  const bool commonSize = body[20] == 0 && body[21] == ip::kAuditRecordSize;
  if (!commonSize) return;
  const auto bytes = ip::encodeAuditLog(*log);
  expect(bytes.ok(), "a decoded audit log does not encode");
  expect(bytes->size() <= body.size() && std::equal(bytes->begin(), bytes->end(), body.begin()),
         "an audit log re-encodes to other bytes");
}

void checkMessage(const ip::Message& message, Bytes bytes) {
  const auto encoded = ip::encodeMessage(message);
  expect(encoded.ok(), "a decoded message does not encode");
  expect(std::equal(encoded->begin(), encoded->end(), bytes.begin(), bytes.end()),
         "a decoded message encodes to other bytes than it came from");
  checkSessionInitiate(message.body);
  checkDirectPdu(message.body);
  checkAuditLog(message.body);
}

// What a reader must answer: the stream walked header by header, up to the first bad
// header (included) or the first incomplete message (left out).
std::vector<dd::hart::Result<ip::Message>> walk(Bytes stream, ip::HeaderCheck check) {
  std::vector<dd::hart::Result<ip::Message>> found;
  while (stream.size() >= ip::kHeaderSize) {
    const auto header = ip::decodeHeader(stream, check);
    if (!header) {
      found.emplace_back(header.error());
      break;
    }
    if (stream.size() < header->byteCount) break;
    const auto bytes = stream.first(header->byteCount);
    auto message = ip::decodeMessage(bytes, check);
    expect(message.ok(), "a message with a good header and all its bytes does not decode");
    checkMessage(*message, bytes);
    found.push_back(std::move(message));
    stream = stream.subspan(header->byteCount);
  }
  return found;
}

void read(Bytes stream, std::uint8_t cut, ip::HeaderCheck check) {
  const auto wanted = walk(stream, check);
  ip::MessageReader reader(check);
  std::size_t got = 0;
  bool broken = false;
  dd::fuzz::inPieces(stream, cut, [&](Bytes piece) {
    if (broken) return;
    reader.feed(piece);
    while (auto result = reader.next()) {
      expect(got < wanted.size(), "the reader answers more than the stream holds");
      const auto& expected = wanted[got++];
      expect(result->ok() == expected.ok(), "the reader and the walk disagree on a header");
      if (!*result) {
        expect(result->error().code == expected.error().code,
               "the reader and the walk fail on a header differently");
        broken = true;  // a stream after a bad header is lost
        return;
      }
      expect(sameMessage(**result, *expected), "the reader answers another message");
    }
  });
  expect(got == wanted.size(), "the reader answers fewer messages than the stream holds");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t cut = data[0];
  const Bytes stream(data + 1, size - 1);
  if (const auto message = ip::decodeMessage(stream)) checkMessage(*message, stream);
  checkSessionInitiate(stream);
  checkDirectPdu(stream);
  checkAuditLog(stream);
  read(stream, cut, ip::HeaderCheck::kVersion1Only);
  read(stream, cut, ip::HeaderCheck::kKnownVersions);
  read(stream, cut, ip::HeaderCheck::kFrameOnly);
  return 0;
}
