#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/byte_file.h"
#include "platform/ser_header.h"

namespace vantelor {

struct SerWriterSettings {
  // SerColour::Mono (one plane) or SerColour::Rgb (red, green, blue, interleaved).
  SerColour Colour = SerColour::Mono;
  // UTF-8; stored as printable ASCII (ToFitsAscii: "é" becomes "e", "ß" "ss"), cut at 40 bytes.
  std::string Observer;
  std::string Instrument;
  std::string Telescope;
  // UTC minus local time, for the header's local DateTime (its DateTime_UTC is the first frame's stamp).
  SerTicks UtcMinusLocal = 0;
};

// Writes a film into one SER file, frame after frame. The file is built under a temporary name and
// appears whole at Finish(); a writer destroyed before that (an error, a stop) leaves no SER file and
// any earlier file of that name as it was. Memory stays fixed whatever the number of frames: frames go
// out through one buffer of about 64 KiB, and the trailer's stamps wait in a fixed block that spills
// into an unnamed scratch file on long films.
class SerWriter {
 public:
  // Fills `out` with the samples of row `row` (0 is the top row): Width x planes bytes for a depth of
  // 1 to 8 bits, Width x planes 16-bit values, low byte first, for 9 to 16 bits.
  using RowFill = std::function<void(std::int32_t row, std::span<std::uint8_t> out)>;

  // Creates the temporary file; throws IoError.
  SerWriter(std::string path, SerWriterSettings settings);
  ~SerWriter();
  SerWriter(const SerWriter&) = delete;
  SerWriter& operator=(const SerWriter&) = delete;

  // Appends one frame with its UTC stamp, its rows asked of `fill` top row first. Every frame must have
  // the size of the first: another size throws SerError, as does a size no SER file can hold. After any
  // throw (a refused size, a failed write, a throw from `fill`) the film is lost: destroy the writer.
  void AppendFrame(std::int32_t width, std::int32_t height, SerTicks utcStamp, const RowFill& fill) {
    AppendFrame(width, height, 8, utcStamp, fill);
  }
  // The same with the frame's depth, 1 to 16 bits per sample: the first frame's is the file's
  // PixelDepthPerPlane, and every later frame must have it too.
  void AppendFrame(std::int32_t width, std::int32_t height, std::int32_t depth, SerTicks utcStamp, const RowFill& fill);

  // The same in two steps, for frames written by several threads at once. PutFrame writes frame `index`
  // (from 0) at its place, worked out from its own size; calls for different frames may run together,
  // and with AddFrame. AddFrame then counts the frames in film order, each with its size (another size
  // than the first's throws SerError: a frame put at a wrong place then never reaches a finished file)
  // and its stamp. Finish takes only frames that were counted.
  void PutFrame(std::int64_t index, std::int32_t width, std::int32_t height, const RowFill& fill) {
    PutFrame(index, width, height, 8, fill);
  }
  void AddFrame(std::int32_t width, std::int32_t height, SerTicks utcStamp) { AddFrame(width, height, 8, utcStamp); }
  void PutFrame(std::int64_t index, std::int32_t width, std::int32_t height, std::int32_t depth, const RowFill& fill);
  void AddFrame(std::int32_t width, std::int32_t height, std::int32_t depth, SerTicks utcStamp);

  std::int32_t FramesWritten() const { return frames_; }
  // Writes the trailer and the header with the frame count, and puts the file under its name. Throws
  // SerError when no frame was appended, IoError when a write or the rename fails. False when `mode` is
  // NoReplace and a file stood there: it is kept and ours removed.
  bool Finish(CommitMode mode = CommitMode::Replace);

  const std::string& Path() const { return file_.Path(); }

 private:
  void CheckSize(std::int32_t width, std::int32_t height, std::int32_t depth);
  void AddStamp(SerTicks stamp);
  void WriteStamps(std::uint64_t offset);

  OutputFile file_;
  SerWriterSettings settings_;
  SerHeader header_;
  std::int32_t frames_ = 0;
  // Stamps not yet spilled, and the scratch file of those that were.
  static constexpr std::size_t kStampBlock = 512;
  std::array<SerTicks, kStampBlock> stamps_{};
  std::size_t stampsHeld_ = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> spill_{nullptr, &std::fclose};
};

// Whether a frame of this size and depth (1 to 16 bits) can go into a SER file of this colour at all:
// sides of 1 to 65536, a frame of at most 1 GiB.
bool FitsSerFile(SerColour colour, std::int64_t width, std::int64_t height, std::int32_t depth);
// Refuses with SerError, "Une image de W x H pixels ne peut pas aller dans un fichier SER", a frame that
// FitsSerFile refuses.
void CheckFitsSerFile(SerColour colour, std::int64_t width, std::int64_t height, std::int32_t depth);

// Red, green and blue rows interleaved into one RGB row of 3 x width samples; other sizes throw RangeError.
void InterleaveLayers(std::span<const std::uint8_t> red, std::span<const std::uint8_t> green,
                      std::span<const std::uint8_t> blue, std::span<std::uint8_t> out);

}  // namespace vantelor
