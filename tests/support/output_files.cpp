/*
 * Gives tests the expected names, lengths and header cards of output files, computed apart from
 * the writers. FitsHeaderProblem compares fixed card positions with text built by IntegerCard and
 * stops at the first mismatch.
 */
#include "tests/support/output_files.h"

#include <algorithm>

namespace vantelor::testing {
namespace {

// BITPIX with 16 becomes "BITPIX  = ", 18 blanks and "16", so the number ends in column 30. Twenty
// columns hold the longest 64-bit value, sign included.
std::string IntegerCard(const std::string& keyword, long long value) {
  std::string card = keyword;
  card.resize(8, ' ');
  card += "= ";
  const std::string digits = std::to_string(value);
  card.append(20 - digits.size(), ' ');
  return card + digits;
}

}  // namespace

std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool IsTemporaryName(const std::string& name) {
  // More than 6 characters means at least one between the first dot and ".part".
  return name.size() > 6 && name.front() == '.' && name.ends_with(".part");
}

std::uintmax_t PicLength(int width, int height) { return 290 + 2 * std::uintmax_t(width) * std::uintmax_t(height); }

std::uintmax_t FitsLength(int width, int height, int bytesPerSample) {
  const std::uintmax_t data = std::uintmax_t(width) * std::uintmax_t(height) * std::uintmax_t(bytesPerSample);
  // One header block plus the data rounded up to whole blocks: 100 x 100 at 2 bytes is 20,000
  // bytes, so 7 data blocks and 23,040 bytes in all.
  return 2880 * (1 + (data + 2879) / 2880);
}

std::string FitsHeaderProblem(const std::vector<std::uint8_t>& bytes, int width, int height, int bitpix) {
  if (bytes.size() < 2880) return "shorter than one block";
  const std::string header(bytes.begin(), bytes.begin() + 2880);
  // Slots count from 1: slot 2 is the 80 bytes from offset 80, and slot 36 ends the 2880-byte
  // block.
  const auto card = [&](int slot) { return header.substr(static_cast<std::size_t>(slot - 1) * 80, 80); };
  const auto starts = [&](int slot, const std::string& text) { return card(slot).starts_with(text); };
  if (!starts(1, "SIMPLE  =                    T")) return "no SIMPLE card";
  if (!starts(2, IntegerCard("BITPIX", bitpix))) return "BITPIX is not " + std::to_string(bitpix);
  if (!starts(3, IntegerCard("NAXIS", 2))) return "NAXIS is not 2";
  if (!starts(4, IntegerCard("NAXIS1", width))) return "NAXIS1 is not " + std::to_string(width);
  if (!starts(5, IntegerCard("NAXIS2", height))) return "NAXIS2 is not " + std::to_string(height);
  for (int slot = 6; slot <= 36; ++slot) {
    if (card(slot) == "END" + std::string(77, ' ')) return "";
  }
  return "no END card";
}

}  // namespace vantelor::testing
