#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/avi_header.h"
#include "platform/avi_index.h"
#include "platform/errors.h"
#include "platform/ser_file.h"

namespace vantelor {

// An AVI file (RIFF AVI 1.0, or OpenDML with AVIX parts past 1 GB) opened for reading its first video
// stream frame by frame. The headers and the index are read when it is opened, so that a damaged or
// compressed file is refused before anything is written; a frame is read at its offset when asked for.
// Reads share no state: several threads may read frames at once, each into buffers of their own.
class AviFile {
 public:
  // Throws AviError: "Impossible d'ouvrir le fichier AVI %s" when it cannot be read, "Fichier AVI non
  // valide : ..." with the reason, or the refusal of a compressed codec; the last two name the file.
  explicit AviFile(const std::string& path);
  ~AviFile();
  AviFile(const AviFile&) = delete;
  AviFile& operator=(const AviFile&) = delete;

  const AviHeader& Header() const { return header_; }
  const AviVideoFormat& Format() const { return header_.Format; }
  std::int32_t FrameCount() const { return static_cast<std::int32_t>(frames_.size()); }
  // The file's last-write time, in nanoseconds since 1970-01-01 UTC: the end of the capture.
  std::int64_t ModifiedUnixNanoseconds() const { return modified_; }
  // The time from frame k's start to the end of the capture, (FrameCount - k) frame periods: the
  // period is dwMicroSecPerFrame, else the stream's dwScale / dwRate, else 0 (every frame at the end).
  // Held at 2^61 ns (some 73 years) for a header that asks for more.
  std::int64_t NanosecondsBeforeEnd(std::int32_t k) const;

  // Reads frame k into `picture` and `samples` (see DecodeAviFrame), through `bytes`; the storage of all
  // three is reused from one frame to the next. Throws RangeError for k out of range, IoError on a failed read, and
  // "Bitmap image is not valid" for a frame whose chunk is too short or cut by the end of the file (the
  // error of a broken BMP frame, naming the AVI file).
  void ReadFrame(std::int32_t k, Bitmap& picture, SerFrame& samples, std::vector<std::uint8_t>& bytes,
                 bool yuvAsColour) const;
  // Raises what ReadFrame raises of frame k, a failed read aside, without reading it.
  void CheckFrame(std::int32_t k) const;
  // Whether the frames are grey samples as they are stored (Y800 and its kin, Y16): ReadGreySamples
  // then reads a frame without its picture.
  bool HoldsGreySamples() const;
  // Reads grey frame k's samples, Width a row, top row first: 8-bit ones into `narrow` (straight from the
  // file) or 16-bit ones into `wide` (through `bytes`), the other one emptied; what ReadFrame gives as
  // the samples of its picture. Throws as ReadFrame throws.
  void ReadGreySamples(std::int32_t k, std::vector<std::uint8_t>& narrow, std::vector<std::uint16_t>& wide,
                       std::vector<std::uint8_t>& bytes) const;

 private:
  struct FramePlace {
    std::uint64_t Offset = 0;
    std::uint64_t Bytes = 0;
    bool Padded = false;
  };
  FramePlace PlaceOf(std::int32_t k) const;
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const;
  BitmapError BrokenFrame(BitmapFault fault) const;

  std::string path_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::int64_t modified_ = 0;
  AviHeader header_;
  std::vector<AviFrameChunk> frames_;
};

}  // namespace vantelor
