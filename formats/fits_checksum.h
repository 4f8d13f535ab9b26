#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "formats/fits_header.h"

namespace vantelor {

// The checksums of a FITS header and data unit (FITS 4.0, section 4.4.2.7 and Appendix J): DATASUM, the
// 32-bit ones'-complement sum of the data blocks as a decimal text, and CHECKSUM, 16 characters that
// make the whole unit sum to -0 (all ones).

// The ones'-complement sum of a byte stream read as big-endian 32-bit words, fed in pieces of any
// length: a piece may end inside a word.
class FitsSum {
 public:
  void Add(std::span<const std::uint8_t> bytes);
  // The sum so far; the bytes of a word not yet complete count as if zeros followed them, as the zero
  // fill of a FITS block does.
  std::uint32_t Value() const;

 private:
  std::uint64_t total_ = 0;
  std::uint32_t partial_ = 0;
  int partialBytes_ = 0;
};

// The two cards, DATASUM first, that a header holds until StampChecksums fills them; with a fixed
// comment (no clock in it), so that two runs give the same bytes.
FitsCard DataSumPlaceholderCard();
FitsCard ChecksumPlaceholderCard();

// Writes the data's sum into the header's DATASUM card, then the header's CHECKSUM card so that header
// and data together sum to -0. `header` is the whole header, in 2880-byte blocks; both cards must be in
// it (else std::logic_error). The cards keep their columns: the value stands from column 11, the
// comment's slash in column 32.
void StampChecksums(std::span<std::uint8_t> header, std::uint32_t dataSum);

// The 16 characters of CHECKSUM for a unit whose sum with a CHECKSUM of '0000000000000000' is `sum`.
std::string ChecksumText(std::uint32_t sum);

}  // namespace vantelor
