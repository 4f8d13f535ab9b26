#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/byte_file.h"

namespace vantelor {

// A film in one FITS file, the form Siril calls a FITS sequence: an empty primary header, then one
// image extension per frame, each with its own header. Built under a temporary name and put under its
// name at Finish, so that an error or a stop leaves no file (and an earlier one as it was). Frames are
// written at their places by several threads at once, through a buffer of about 64 KiB each, and
// counted in film order: memory stays flat on any film.
class FitsSequenceWriter {
 public:
  // Fills `out` with the data bytes of row `row` of a frame's extension, in file order.
  using RowFill = std::function<void(int row, std::span<std::uint8_t> out)>;

  // Creates the temporary and writes the empty primary header; throws IoError. With `checksums`, every
  // header holds CHECKSUM and DATASUM (FITS 4.0, Appendix J), the primary's and each extension's.
  explicit FitsSequenceWriter(std::string path, bool checksums = false);

  // Frame `index` (from 0): its extension header (whole blocks, XTENSION first), then `rows` rows of
  // `rowBytes` data bytes, zero-filled to a whole block. Its place is worked out from its own size;
  // calls for different frames may run together. With checksums, the header must hold the two cards
  // (DataSumPlaceholderCard, ChecksumPlaceholderCard): they are filled once the data is out.
  void PutFrame(std::int64_t index, std::span<const std::uint8_t> header, std::size_t rowBytes, int rows,
                const RowFill& fill);
  // Counts the next frame in film order, with the size of its extension: a size other than the first
  // frame's throws Error (the frames would not lie at their places).
  void AddFrame(std::span<const std::uint8_t> header, std::size_t rowBytes, int rows);
  // Counts the next frame whose size its caller has checked.
  void CountFrame() { ++frames_; }
  // Puts the file under its name; false when `mode` is NoReplace and a file stood there. Throws Error
  // when no frame was counted.
  bool Finish(CommitMode mode);

  const std::string& Path() const { return file_.Path(); }
  std::int64_t FramesWritten() const { return frames_; }

 private:
  OutputFile file_;
  bool checksums_;
  std::uint64_t extensionBytes_ = 0;
  std::int64_t frames_ = 0;
};

// The bytes of a frame's extension: its header and its data padded to whole blocks.
std::uint64_t FitsExtensionBytes(std::size_t headerBytes, std::size_t rowBytes, int rows);

}  // namespace vantelor
