#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "formats/sample_rows.h"
#include "formats/ser_writer.h"
#include "frames/frame_state.h"
#include "platform/byte_file.h"

namespace vantelor {

// The one place where an output sample becomes a byte of a SER frame (8 bits per plane), and a deep
// sample its two bytes (9 to 16 bits: low byte first, as LittleEndian = 0 says to the capture programs).
constexpr std::uint8_t SerSampleByte(Sample sample) { return static_cast<std::uint8_t>(sample); }
inline void StoreSerDeepSample(std::uint8_t* out, DeepSample sample) {
  out[0] = static_cast<std::uint8_t>(sample & 0xFF);
  out[1] = static_cast<std::uint8_t>(sample >> 8);
}

// What writing one frame into the film's SER file gave: its size, for the check made in film order,
// and the error met, if any.
struct SerFramePart {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t Depth = 8;
  std::exception_ptr Error;
  // The bytes the frame takes in a film-wide file whose places are sized by it (a FITS sequence's
  // extension), 0 where the file sizes them otherwise.
  std::uint64_t Bytes = 0;
};

// The film's SER file as a run writes it: frames put at their places by the workers, then counted in
// film order on the run's thread, then committed once the whole film is in.
class SerFilmFile {
 public:
  virtual ~SerFilmFile() = default;
  // Writes the samples of frame `index` (from 0) for the colour mode; several threads at once. It raises
  // nothing: an error is kept in the part.
  virtual SerFramePart PutFrame(std::int64_t index, const FrameState& frame) = 0;
  // Counts the next frame in film order, with its UTC stamp. Throws the frame's error, or SerError when
  // its size is not the first frame's.
  virtual void AddFrame(const SerFramePart& part, SerTicks utcStamp) = 0;
  // Puts the file under its name; false when `mode` is NoReplace and a file stood there.
  virtual bool Commit(CommitMode mode) = 0;
  virtual const std::string& Path() const = 0;
};

// The real file: colour modes 0 and 1 give mono frames, mode 2 RGB frames of the three layers, each
// row with the samples the FITS and PIC files of the frame hold, top row first. A deep frame (a SER
// film of 9 to 16 bits in colour modes 1 and 2) keeps its depth and its samples whole.
class SerFilmWriter : public SerFilmFile {
 public:
  SerFilmWriter(std::string path, int colourMode, SerWriterSettings settings);
  SerFramePart PutFrame(std::int64_t index, const FrameState& frame) override;
  void AddFrame(const SerFramePart& part, SerTicks utcStamp) override;
  bool Commit(CommitMode mode) override;
  const std::string& Path() const override { return writer_.Path(); }

 private:
  int colourMode_;
  SerWriter writer_;
};

}  // namespace vantelor
