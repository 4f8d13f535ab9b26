/*
 * Computes the FITS checksums of a header and its data and writes them into the header. FitsSum
 * adds bytes as big-endian 32-bit words in ones' complement, over pieces of any length. The
 * placeholder cards reserve room in the header; once it is complete and the data's sum is known,
 * StampChecksums overwrites them in place, so the header's length does not change.
 */
#include "formats/fits_checksum.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "formats/fits_header.h"

namespace vantelor {
namespace {

constexpr std::string_view kDataSumComment = "data unit checksum";
constexpr std::string_view kChecksumComment = "HDU checksum";

// Carries out of the low 32 bits are added back in at the bottom. One turn may not be enough:
// 0x1FFFFFFFF becomes 0x100000000, then 1.
std::uint32_t Fold(std::uint64_t total) {
  while (total >> 32) total = (total & 0xFFFF'FFFFu) + (total >> 32);
  return static_cast<std::uint32_t>(total);
}

// "KEYWORD = 'value'" with the comment's slash in column 32 at the earliest.
std::string CardWithComment(std::string_view keyword, std::string_view value, std::string_view comment) {
  return FitsCard::TextValue(keyword, value, comment).Image();
}

// The header's card of `keyword` (its first 8 columns and "= "), or null.
std::uint8_t* FindCard(std::span<std::uint8_t> header, std::string_view keyword) {
  std::string start(keyword);
  // Padded to 8 columns, so that a longer keyword with the same beginning cannot match.
  start.resize(8, ' ');
  start += "= ";
  for (std::size_t at = 0; at + kFitsCardWidth <= header.size(); at += kFitsCardWidth) {
    if (std::memcmp(header.data() + at, start.data(), start.size()) == 0) return header.data() + at;
  }
  return nullptr;
}

void PutCardAt(std::uint8_t* card, const std::string& text) {
  // Blanks first, so nothing of a longer earlier card remains.
  std::memset(card, ' ', kFitsCardWidth);
  std::memcpy(card, text.data(), std::min(text.size(), kFitsCardWidth));
}

}  // namespace

void FitsSum::Add(std::span<const std::uint8_t> bytes) {
  std::size_t i = 0;
  // Finish a word left open by the last piece.
  while (partialBytes_ != 0 && i < bytes.size()) {
    partial_ = (partial_ << 8) | bytes[i++];
    if (++partialBytes_ == 4) {
      total_ += partial_;
      partial_ = 0;
      partialBytes_ = 0;
    }
  }
  // End of the last whole word. With 12 bytes and i at 1, `whole` is 9 and the last 3 bytes wait
  // in `partial_` for the next piece.
  const std::size_t whole = i + (bytes.size() - i) / 4 * 4;
  std::uint64_t total = total_;
  for (; i < whole; i += 4) {
    total += (std::uint32_t{bytes[i]} << 24) | (std::uint32_t{bytes[i + 1]} << 16) |
             (std::uint32_t{bytes[i + 2]} << 8) | std::uint32_t{bytes[i + 3]};
    // Folded now and then so that the 64-bit total never overflows, whatever the length.
    if (total >> 62) total = Fold(total);
  }
  total_ = total;
  for (; i < bytes.size(); ++i) {
    partial_ = (partial_ << 8) | bytes[i];
    ++partialBytes_;
  }
}

std::uint32_t FitsSum::Value() const {
  std::uint64_t total = total_;
  // An unfinished word counts as if zeros followed: bytes 01 02 add 0x01020000. The state is left
  // alone, so Add may go on afterwards.
  if (partialBytes_ != 0) total += std::uint64_t{partial_} << (8 * (4 - partialBytes_));
  return Fold(total);
}

FitsCard DataSumPlaceholderCard() { return FitsCard::TextValue("DATASUM", "0", kDataSumComment); }
FitsCard ChecksumPlaceholderCard() { return FitsCard::TextValue("CHECKSUM", "0000000000000000", kChecksumComment); }

std::string ChecksumText(std::uint32_t sum) {
  // Appendix J: the complement, each byte spread over four characters from '0' up, none of them
  // punctuation between the digits and the letters, the whole rotated by one for the card's columns.
  static constexpr std::array<int, 13> kExcluded = {0x3a, 0x3b, 0x3c, 0x3d, 0x3e, 0x3f, 0x40,
                                                    0x5b, 0x5c, 0x5d, 0x5e, 0x5f, 0x60};
  const std::uint32_t value = ~sum;
  std::array<char, 16> spread{};
  for (int i = 0; i < 4; ++i) {
    const int byte = static_cast<int>((value >> (24 - 8 * i)) & 0xFF);
    std::array<int, 4> ch;
    // Four characters that exceed '0' by the byte in total: 10 gives 52, 50, 50, 50, or "4222".
    ch.fill(byte / 4 + '0');
    ch[0] += byte % 4;
    for (bool moved = true; moved;) {
      moved = false;
      for (const int excluded : kExcluded) {
        for (int j = 0; j < 4; j += 2) {
          if (ch[j] == excluded || ch[j + 1] == excluded) {
            // One up and one down keeps the pair's sum, and so the checksum. Byte 40 starts as
            // four times 58 (':') and ends as 65, 51, 65, 51, or "A3A3".
            ++ch[j];
            --ch[j + 1];
            moved = true;
          }
        }
      }
    }
    // Characters of one byte stand 4 apart, so each falls in the same byte of its word when
    // summed.
    for (int j = 0; j < 4; ++j) spread[static_cast<std::size_t>(4 * j + i)] = static_cast<char>(ch[j]);
  }
  std::string text(16, ' ');
  // The value starts in column 12, the last byte of a word, so the first character of `spread`
  // belongs in column 13.
  for (std::size_t i = 0; i < 16; ++i) text[i] = spread[(i + 15) % 16];
  return text;
}

void StampChecksums(std::span<std::uint8_t> header, std::uint32_t dataSum) {
  std::uint8_t* const dataSumCard = FindCard(header, "DATASUM");
  std::uint8_t* const checksumCard = FindCard(header, "CHECKSUM");
  if (dataSumCard == nullptr || checksumCard == nullptr) throw std::logic_error("FITS header without checksum cards");
  // DATASUM goes first because the header's sum covers that card.
  PutCardAt(dataSumCard, CardWithComment("DATASUM", std::to_string(dataSum), kDataSumComment));
  // Back to sixteen '0', the base that ChecksumText counts from; this also lets a stamped header
  // be stamped again.
  PutCardAt(checksumCard, ChecksumPlaceholderCard().Image());
  FitsSum unit;
  unit.Add(header);
  const std::uint64_t total = std::uint64_t{unit.Value()} + dataSum;
  // The characters add the complement of the total, so the whole unit then sums to 0xFFFFFFFF: a
  // total of 5 gains 0xFFFFFFFA.
  PutCardAt(checksumCard, CardWithComment("CHECKSUM", ChecksumText(Fold(total)), kChecksumComment));
}

}  // namespace vantelor
