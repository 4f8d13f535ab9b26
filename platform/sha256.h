#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace vantelor {

// SHA-256 (FIPS 180-4) of a byte stream fed in pieces of any length.
class Sha256 {
 public:
  Sha256();
  void Add(std::span<const std::uint8_t> bytes);
  // The digest as 64 lower-case hexadecimal digits; the object is spent afterwards.
  std::string HexDigest();

 private:
  void Compress(const std::uint8_t* block);

  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> block_{};
  std::size_t held_ = 0;
  std::uint64_t length_ = 0;
};

// The digest of a file's bytes and its size; throws IoError when it cannot be read.
struct FileDigest {
  std::int64_t Size = 0;
  std::string Sha256Hex;
};
FileDigest DigestOfFile(const std::string& path);

}  // namespace vantelor
