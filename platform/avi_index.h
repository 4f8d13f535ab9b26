#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/avi_header.h"

namespace vantelor {

// One video frame's chunk: where its data starts and how many bytes its header gives.
struct AviFrameChunk {
  std::uint64_t Offset = 0;
  std::uint32_t Size = 0;
};

// A span of the file: a `movi` list's content, an `idx1` chunk's data.
struct AviSpan {
  std::uint64_t Offset = 0;
  std::uint64_t Size = 0;
};

// Where the parts of an AVI file lie, found from its top-level chunks alone.
struct AviLayout {
  AviSpan Hdrl;               // the hdrl list's content after its "hdrl" code
  std::uint64_t MoviBase = 0;  // where the first movi list's "movi" code is: idx1 offsets count from it
  std::vector<AviSpan> Movi;  // the content of each RIFF's movi list, in file order (AVI, then AVIX)
  std::optional<AviSpan> Idx1;
};

// Reads `into.size()` bytes at `offset`; false when the file ends first. May throw IoError.
using AviReadAt = std::function<bool(std::uint64_t offset, std::span<std::uint8_t> into)>;

// Walks the top-level RIFF chunks of a file of `fileSize` bytes. A RIFF or list whose size runs past
// the end (a cut file) ends at the end of the file; one of size 0 (never closed) as well. Throws
// AviError for a file that is not RIFF AVI or has no hdrl or movi list.
AviLayout FindAviLayout(const AviReadAt& read, std::uint64_t fileSize);

// The frames of the video stream, in order: from the OpenDML index (super index and ix## chunks), else
// from idx1 (offsets from the movi list or from the file's start, whichever the first entry fits),
// else, when those are missing or do not hold (an entry past the end of the file, out of order, or
// overlapping the one before), by one forward walk of the movi lists, reading chunk headers only. An
// index entry or chunk of size 0 (a dropped frame) holds no frame. The walk keeps a chunk that the end
// of the file cuts short: reading it tells the frame is broken. Entries and chunks must each start
// after the end of the one before, so a looping index cannot give more frames than the file holds.
std::vector<AviFrameChunk> FindAviFrames(const AviReadAt& read, std::uint64_t fileSize, const AviLayout& layout,
                                         const AviHeader& header);

}  // namespace vantelor
