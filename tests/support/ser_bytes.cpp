/*
 * Lays out a SER file in order: header, samples, then the trailer stamps. The fields are not
 * checked against each other, so a spec may describe a file that contradicts itself.
 */
#include "tests/support/ser_bytes.h"

#include <cstring>

namespace vantelor::testing {
namespace {

// Lowest byte first: 0x0102 in 2 bytes gives 02 01.
void Put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutText(std::vector<std::uint8_t>& out, const std::string& text) {
  // Longer text is cut and shorter text blank-filled, since the fields after it sit at fixed
  // offsets.
  std::string field = text.substr(0, 40);
  field.resize(40, ' ');
  for (char c : field) out.push_back(static_cast<std::uint8_t>(c));
}

}  // namespace

std::vector<std::uint8_t> EncodeSer(const SerSpec& s) {
  const std::string id = "LUCAM-RECORDER";
  std::vector<std::uint8_t> out(id.begin(), id.end());
  // A count of 0 or more is written as given, even if Frames holds another number.
  const std::int32_t count = s.FrameCount >= 0 ? s.FrameCount : static_cast<std::int32_t>(s.Frames.size());
  for (std::int32_t v : {s.LuId, s.ColorId, s.LittleEndian, s.Width, s.Height, s.Depth, count}) {
    Put(out, static_cast<std::uint32_t>(v), 4);
  }
  PutText(out, s.Observer);
  PutText(out, s.Instrument);
  PutText(out, s.Telescope);
  Put(out, static_cast<std::uint64_t>(s.DateTime), 8);
  Put(out, static_cast<std::uint64_t>(s.DateTimeUtc), 8);
  for (const auto& frame : s.Frames) {
    for (std::uint16_t sample : frame) {
      if (s.Depth <= 8) {
        out.push_back(static_cast<std::uint8_t>(sample));
      } else if (s.BigEndianSamples) {
        // The order follows BigEndianSamples alone; the LittleEndian header field has no say here.
        out.push_back(static_cast<std::uint8_t>(sample >> 8));
        out.push_back(static_cast<std::uint8_t>(sample & 0xFF));
      } else {
        Put(out, sample, 2);
      }
    }
  }
  for (std::int64_t stamp : s.Trailer) Put(out, static_cast<std::uint64_t>(stamp), 8);
  return out;
}

}  // namespace vantelor::testing
