#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantelor::testing {

// A small AVI 1.0 file as a test lays it out by hand: RIFF AVI, hdrl (avih, one video strl), movi with
// one 00db chunk per frame, then idx1.
struct AviSpec {
  std::int32_t Width = 2;
  std::int32_t Height = 2;  // negative: BI_RGB rows top row first
  std::uint16_t BitCount = 8;
  std::string Compression;  // four characters, or empty for BI_RGB
  std::uint32_t MicroSecPerFrame = 40000;
  std::uint32_t Scale = 1;
  std::uint32_t Rate = 25;
  std::vector<std::uint32_t> Palette;  // 0x00RRGGBB per entry
  std::vector<std::vector<std::uint8_t>> Frames;  // each chunk's bytes as stored
  enum class Index { None, FromMovi, FromFileStart } Idx1 = Index::FromMovi;
  // OpenDML: frames from the start of each part go into a RIFF of their own (AVI, then AVIX), each
  // movi list ending with its ix00 standard index, and a super index indx in the stream's strl.
  std::vector<std::size_t> OpenDmlRiffStarts;
};

std::vector<std::uint8_t> EncodeAvi(const AviSpec& spec);

// Little-endian stores into a file's bytes, for tests that damage one field.
void PutLe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value);
std::uint32_t GetLe32(const std::vector<std::uint8_t>& bytes, std::size_t at);
// Where `code` (four characters) first appears, or npos.
std::size_t FindCode(const std::vector<std::uint8_t>& bytes, const std::string& code, std::size_t from = 0);

}  // namespace vantelor::testing
