/*
 * Lays out one FITS file as a one-block primary header followed by extensions of equal size.
 * PutFrame finds a frame's place from its index and size alone and leaves the frame count
 * untouched, so calls for different frames need no order among them. Counting is separate:
 * AddFrame or CountFrame advances frames_, plain state without a lock, and Finish commits the file
 * once at least one frame is counted.
 */
#include "formats/fits_sequence.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "formats/fits_checksum.h"
#include "platform/errors.h"

namespace vantelor {
namespace {

constexpr std::size_t kBlock = 2880;
constexpr std::size_t kBufferSize = 22 * kBlock;

// SIMPLE, BITPIX 8, NAXIS 0 and EXTEND: a primary header with no data, and extensions behind it.
std::vector<std::uint8_t> EmptyPrimary(bool checksums) {
  // At most seven cards go in, END included, so one block of 36 is enough; the blanks pad each
  // card.
  std::vector<std::uint8_t> block(kBlock, ' ');
  std::vector<std::string> cards{"SIMPLE  =                    T / conforms to the FITS standard",
                                 "BITPIX  =                    8", "NAXIS   =                    0",
                                 "EXTEND  =                    T / one image extension per frame"};
  if (checksums) {
    cards.push_back(DataSumPlaceholderCard().Image());
    cards.push_back(ChecksumPlaceholderCard().Image());
  }
  cards.push_back("END");
  std::size_t at = 0;
  for (const std::string& card : cards) {
    std::memcpy(block.data() + at, card.data(), std::min(card.size(), std::size_t{80}));
    at += 80;
  }
  // Stamping needs the cards already in the block. The data sum is 0 because the primary has no
  // data.
  if (checksums) StampChecksums(block, 0);
  return block;
}

// Rounds up to whole blocks: 0 stays 0, 2880 stays 2880, 2881 gives 5760.
std::uint64_t Blocks(std::uint64_t bytes) { return (bytes + kBlock - 1) / kBlock * kBlock; }

}  // namespace

std::uint64_t FitsExtensionBytes(std::size_t headerBytes, std::size_t rowBytes, int rows) {
  // Both factors are widened before the product, and a negative row count is taken as 0 so that it
  // cannot turn into a huge unsigned one.
  return Blocks(headerBytes) + Blocks(static_cast<std::uint64_t>(rowBytes) * static_cast<std::uint64_t>(std::max(rows, 0)));
}

FitsSequenceWriter::FitsSequenceWriter(std::string path, bool checksums)
    : file_(std::move(path)), checksums_(checksums) {
  file_.Write(EmptyPrimary(checksums));
}

void FitsSequenceWriter::PutFrame(std::int64_t index, std::span<const std::uint8_t> header, std::size_t rowBytes,
                                  int rows, const RowFill& fill) {
  if (index < 0 || header.size() % kBlock != 0 || rows < 0) throw RangeError();
  const std::uint64_t size = FitsExtensionBytes(header.size(), rowBytes, rows);
  // With a 2880-byte header and 480 rows of 640 bytes, the data pads from 307200 to 308160 and the
  // extension takes 311040; frame 2 then starts at 2880 + 2 * 311040 = 624960.
  const std::uint64_t headerOffset = kBlock + static_cast<std::uint64_t>(index) * size;
  std::uint64_t offset = headerOffset + header.size();
  FitsSum dataSum;
  // A buffer of each call's own, so that threads share none.
  std::vector<std::uint8_t> buffer(std::max(kBufferSize, rowBytes));
  std::size_t used = 0;
  std::uint64_t dataBytes = 0;
  for (int row = 0; row < rows; ++row) {
    // Rows are not split between writes: the buffer goes out when the next row would not fit,
    // after 99 rows of 640 bytes in 63360.
    if (buffer.size() - used < rowBytes) {
      file_.WriteAt(offset, std::span<const std::uint8_t>(buffer).first(used));
      offset += used;
      used = 0;
    }
    const std::span<std::uint8_t> out = std::span<std::uint8_t>(buffer).subspan(used, rowBytes);
    fill(row, out);
    if (checksums_) dataSum.Add(out);
    used += rowBytes;
    dataBytes += rowBytes;
  }
  // The zero fill of the last data block.
  const std::size_t padding = static_cast<std::size_t>(Blocks(dataBytes) - dataBytes);
  // Once emptied, the buffer has room for any padding, which is always less than one block.
  if (buffer.size() - used < padding) {
    file_.WriteAt(offset, std::span<const std::uint8_t>(buffer).first(used));
    offset += used;
    used = 0;
  }
  std::fill_n(buffer.begin() + static_cast<long>(used), padding, 0);
  used += padding;
  file_.WriteAt(offset, std::span<const std::uint8_t>(buffer).first(used));
  // The header last, when the data's sum is known; the zero fill adds nothing to it.
  if (!checksums_) {
    file_.WriteAt(headerOffset, header);
    return;
  }
  // Stamping writes in place, so it works on a copy and leaves the caller's header as it was.
  std::vector<std::uint8_t> stamped(header.begin(), header.end());
  StampChecksums(stamped, dataSum.Value());
  file_.WriteAt(headerOffset, stamped);
}

void FitsSequenceWriter::AddFrame(std::span<const std::uint8_t> header, std::size_t rowBytes, int rows) {
  const std::uint64_t size = FitsExtensionBytes(header.size(), rowBytes, rows);
  // The first frame sets the size for the rest; a smaller frame 1 would have been placed inside
  // frame 0. CountFrame leaves extensionBytes_ unset, so a writer keeps to one way of counting
  // from the first frame on.
  if (frames_ == 0) {
    extensionBytes_ = size;
  } else if (size != extensionBytes_) {
    throw Error("Les images du film n'ont pas toutes la même taille : une séquence FITS ne peut pas les réunir");
  }
  ++frames_;
}

bool FitsSequenceWriter::Finish(CommitMode mode) {
  if (frames_ == 0) throw Error("Aucune image à écrire dans la séquence FITS");
  return file_.Commit(mode);
}

}  // namespace vantelor
