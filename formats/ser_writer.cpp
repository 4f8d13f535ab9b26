/*
 * Builds a SER file in place: the constructor reserves a blank header, PutFrame writes each
 * frame's rows at an offset worked out from its index, and Finish puts the stamps behind the last
 * counted frame before it overwrites the blank header. AppendFrame checks, writes and counts in
 * one call; PutFrame and AddFrame split that work. PutFrame reads only header_.Colour, fixed at
 * construction, besides the file, so it can run beside the counting calls. Those change frames_,
 * the header's sizes and the stamps without a lock, so they must come one at a time, in film
 * order.
 */
#include "formats/ser_writer.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/errors.h"
#include "platform/scratch_file.h"
#include "platform/text.h"

namespace vantelor {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

std::string SizeText(std::int32_t width, std::int32_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// Replaces the contents of `bytes` with the stamps, low byte first whatever the machine's own
// order: 0x0102 becomes 02 01 and six zero bytes. The shifts work on an unsigned copy, so no sign
// bits are drawn in.
void StoreStamps(std::span<const SerTicks> stamps, std::vector<std::uint8_t>& bytes) {
  bytes.resize(stamps.size() * 8);
  for (std::size_t i = 0; i < stamps.size(); ++i) {
    auto value = static_cast<std::uint64_t>(stamps[i]);
    for (std::size_t b = 0; b < 8; ++b, value >>= 8) bytes[8 * i + b] = static_cast<std::uint8_t>(value & 0xFF);
  }
}

SerError FrameRefused(std::int64_t width, std::int64_t height) {
  return SerError("Une image de " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels ne peut pas aller dans un fichier SER");
}

}  // namespace

bool FitsSerFile(SerColour colour, std::int64_t width, std::int64_t height, std::int32_t depth) {
  // The sides are bounded before they are narrowed to 32 bits below. Passing here is not enough:
  // 65536 x 65536 in 8-bit mono gets through, but makes 4 GiB and fails the frame limit at the
  // end.
  if (width < 1 || height < 1 || width > kSerMaxDimension || height > kSerMaxDimension || depth < 1 || depth > 16) {
    return false;
  }
  SerHeader probe;
  probe.Colour = colour;
  probe.Width = static_cast<std::int32_t>(width);
  probe.Height = static_cast<std::int32_t>(height);
  probe.PixelDepthPerPlane = depth;
  return SerFrameBytes(probe) <= kSerMaxFrameBytes;
}

void CheckFitsSerFile(SerColour colour, std::int64_t width, std::int64_t height, std::int32_t depth) {
  if (!FitsSerFile(colour, width, height, depth)) throw FrameRefused(width, height);
}

SerWriter::SerWriter(std::string path, SerWriterSettings settings)
    : file_(std::move(path)), settings_(std::move(settings)) {
  if (settings_.Colour != SerColour::Mono && settings_.Colour != SerColour::Rgb) {
    throw SerError("Un fichier SER s'écrit en niveaux de gris ou en couleurs RVB");
  }
  header_.Colour = settings_.Colour;
  // Goes with the low-byte-first order in which a RowFill gives deep samples; the two must change
  // together.
  header_.LittleEndian = 0;
  header_.PixelDepthPerPlane = 8;
  // The SER standard allows only printable ASCII in these fields: the FITS cards' transliteration.
  header_.Observer = ToFitsAscii(settings_.Observer);
  header_.Instrument = ToFitsAscii(settings_.Instrument);
  header_.Telescope = ToFitsAscii(settings_.Telescope);
  // A place for the header; its sizes and count are known only at the end.
  const std::array<std::uint8_t, kSerHeaderSize> blank{};
  file_.Write(blank);
}

SerWriter::~SerWriter() = default;

void SerWriter::AppendFrame(std::int32_t width, std::int32_t height, std::int32_t depth, SerTicks utcStamp,
                            const RowFill& fill) {
  // Checked first, so a refused size writes nothing. The count rises last, because until then
  // frames_ is this frame's index and tells AddStamp whether it is the first.
  CheckSize(width, height, depth);
  PutFrame(frames_, width, height, depth, fill);
  AddStamp(utcStamp);
  ++frames_;
}

void SerWriter::AddFrame(std::int32_t width, std::int32_t height, std::int32_t depth, SerTicks utcStamp) {
  CheckSize(width, height, depth);
  AddStamp(utcStamp);
  ++frames_;
}

// The first frame sets the film's size, depth and the header's times; every later one must match it.
void SerWriter::CheckSize(std::int32_t width, std::int32_t height, std::int32_t depth) {
  if (frames_ == 0) {
    CheckFitsSerFile(header_.Colour, width, height, depth);
    header_.Width = width;
    header_.Height = height;
    header_.PixelDepthPerPlane = depth;
  } else if (width != header_.Width || height != header_.Height) {
    throw SerError("Les images du film n'ont pas toutes la même taille (" + SizeText(header_.Width, header_.Height) +
                   ", puis " + SizeText(width, height) + ") : un fichier SER ne peut pas les réunir");
  } else if (depth != header_.PixelDepthPerPlane) {
    throw SerError("Les images du film n'ont pas toutes la même profondeur (" +
                   std::to_string(header_.PixelDepthPerPlane) + " bits, puis " + std::to_string(depth) +
                   " bits) : un fichier SER ne peut pas les réunir");
  }
  // FrameCount is taken from this 32-bit count, and one more increment would overflow it.
  if (frames_ == std::numeric_limits<std::int32_t>::max()) throw SerError("Trop d'images pour un fichier SER");
}

void SerWriter::PutFrame(std::int64_t index, std::int32_t width, std::int32_t height, std::int32_t depth,
                         const RowFill& fill) {
  // The last index allowed is one below the largest count, and a negative one would become a huge
  // offset in the unsigned arithmetic below.
  if (index < 0 || index >= std::numeric_limits<std::int32_t>::max()) throw FrameRefused(width, height);
  // Repeated here because a frame may be put before AddFrame has checked its size, and the buffer
  // and offset depend on it.
  CheckFitsSerFile(header_.Colour, width, height, depth);
  SerHeader probe;
  probe.Colour = header_.Colour;
  probe.Width = width;
  probe.Height = height;
  probe.PixelDepthPerPlane = depth;
  const auto frameBytes = static_cast<std::uint64_t>(SerFrameBytes(probe));
  const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(SerPlanes(header_.Colour)) *
                               static_cast<std::size_t>(SerBytesPerSample(depth));
  // A buffer of each call's own, so that threads share none.
  std::vector<std::uint8_t> buffer(std::max(kBufferSize, rowBytes));
  // For 640 x 480 in 8-bit mono a frame takes 307200 bytes, so frame 2 starts 614400 bytes after
  // the header.
  std::uint64_t offset = kSerHeaderSize + static_cast<std::uint64_t>(index) * frameBytes;
  std::size_t used = 0;
  for (std::int32_t row = 0; row < height; ++row) {
    // Writes out the gathered rows when the next one no longer fits. At 640 bytes a row, 102 rows
    // use 65280 of 65536 bytes and the 103rd causes a write. A row larger than 64 KiB has a buffer
    // of just its size, so each is written alone.
    if (buffer.size() - used < rowBytes) {
      file_.WriteAt(offset, std::span<const std::uint8_t>(buffer).first(used));
      offset += used;
      used = 0;
    }
    fill(row, std::span<std::uint8_t>(buffer).subspan(used, rowBytes));
    used += rowBytes;
  }
  file_.WriteAt(offset, std::span<const std::uint8_t>(buffer).first(used));
}

void SerWriter::AddStamp(SerTicks stamp) {
  // Callers raise frames_ only after this, so 0 means the first frame. Taking UTC minus local away
  // from UTC leaves local time.
  if (frames_ == 0) {
    header_.DateTimeUtc = stamp;
    header_.DateTime = stamp - settings_.UtcMinusLocal;
  }
  // A full block is spilled only when another stamp arrives: the 513th sends out the first 512. So
  // at least one stamp is in memory once a frame has been counted.
  if (stampsHeld_ == kStampBlock) {
    if (!spill_) {
      spill_.reset(OpenScratchFile());
    }
    // fwrite may fail without setting errno; a stale value must not be reported, so a full disk is
    // assumed then.
    errno = 0;
    if (std::fwrite(stamps_.data(), sizeof(SerTicks), kStampBlock, spill_.get()) != kStampBlock) {
      throw IoError::FromErrno(errno != 0 ? errno : ENOSPC, false, ScratchFolder());
    }
    stampsHeld_ = 0;
  }
  stamps_[stampsHeld_++] = stamp;
}

void SerWriter::WriteStamps(std::uint64_t offset) {
  std::vector<std::uint8_t> bytes;
  if (spill_) {
    // C requires a reposition between writing a stream and reading it back. The spilled stamps are
    // the oldest, so they go out before those still in memory.
    if (std::fflush(spill_.get()) != 0 || std::fseek(spill_.get(), 0, SEEK_SET) != 0) {
      throw IoError::FromErrno(errno, false, ScratchFolder());
    }
    std::array<SerTicks, kStampBlock> block{};
    for (;;) {
      const std::size_t got = std::fread(block.data(), sizeof(SerTicks), kStampBlock, spill_.get());
      if (got == 0) break;
      StoreStamps(std::span<const SerTicks>(block).first(got), bytes);
      file_.WriteAt(offset, bytes);
      offset += bytes.size();
    }
    // fread gives 0 both at the end and on an error; without this test a read error would pass for
    // a shorter trailer.
    if (std::ferror(spill_.get())) throw IoError::FromErrno(errno, false, ScratchFolder());
  }
  StoreStamps(std::span<const SerTicks>(stamps_).first(stampsHeld_), bytes);
  file_.WriteAt(offset, bytes);
}

bool SerWriter::Finish(CommitMode mode) {
  if (frames_ == 0) throw SerError("Aucune image à écrire dans le fichier SER");
  header_.FrameCount = frames_;
  // Uses the same frame size and header offset as PutFrame, so the trailer starts right after the
  // last counted frame.
  WriteStamps(kSerHeaderSize + static_cast<std::uint64_t>(frames_) * static_cast<std::uint64_t>(SerFrameBytes(header_)));
  file_.WriteAt(0, EncodeSerHeader(header_));
  const bool committed = file_.Commit(mode);
  spill_.reset();
  return committed;
}

void InterleaveLayers(std::span<const std::uint8_t> red, std::span<const std::uint8_t> green,
                      std::span<const std::uint8_t> blue, std::span<std::uint8_t> out) {
  const std::size_t width = red.size();
  // Checked before the loop, which indexes all four spans by the red row's width.
  if (green.size() != width || blue.size() != width || out.size() != 3 * width) throw RangeError();
  for (std::size_t x = 0; x < width; ++x) {
    out[3 * x] = red[x];
    out[3 * x + 1] = green[x];
    out[3 * x + 2] = blue[x];
  }
}

}  // namespace vantelor
