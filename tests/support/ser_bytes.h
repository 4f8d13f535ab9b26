#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantelor::testing {

// A SER file as a test lays it out by hand, field by field from the published v3 layout.
struct SerSpec {
  std::int32_t LuId = 0;
  std::int32_t ColorId = 0;
  std::int32_t LittleEndian = 0;
  std::int32_t Width = 1;
  std::int32_t Height = 1;
  std::int32_t Depth = 8;
  std::int32_t FrameCount = -1;  // -1: the number of Frames
  std::string Observer;          // bytes, blank-filled to 40
  std::string Instrument;
  std::string Telescope;
  std::int64_t DateTime = 0;
  std::int64_t DateTimeUtc = 0;
  bool BigEndianSamples = false;  // byte order of 16-bit samples
  // Each frame's samples, top row first, planes interleaved; one byte each at 8 bits or less.
  std::vector<std::vector<std::uint16_t>> Frames;
  std::vector<std::int64_t> Trailer;
};

std::vector<std::uint8_t> EncodeSer(const SerSpec& spec);

}  // namespace vantelor::testing
