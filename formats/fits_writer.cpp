#include "formats/fits_writer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "formats/fits_header.h"
#include "formats/fits_time_cards.h"
#include "frames/samples.h"
#include "platform/byte_file.h"
#include "platform/dir_search.h"
#include "platform/errors.h"

namespace vantelor {
namespace {

constexpr std::string_view kMonoMeaning = "HISTORY   Pixels values range from 0 (black) to 63 (white) ";
constexpr std::string_view kMeanMeaning = "HISTORY   Pixels values are mean from original RGB ";
constexpr std::string_view kRedMeaning = "HISTORY   Pixels values are the RED layer from original RGB  ";
constexpr std::string_view kGreenMeaning = "HISTORY   Pixels values are the GREEN layer from original RGB    ";
constexpr std::string_view kBlueMeaning = "HISTORY   Pixels values are the BLUE layer from original RGB     ";

constexpr int kPixelMeaningSlot = 20;

// Samples 0..255 as a FITS BITPIX 16 integer: most significant byte first.
inline void StoreBigEndian16(std::uint8_t* out, std::uint8_t value) {
  out[0] = 0;
  out[1] = value;
}

// The 21 cards of a header. `dataMax` is the highest sample value the data can hold (63 or 255).
FitsHeader BuildHeader(const WriterContext& context, const std::string& dateText, const std::string& timeText,
                       int dataMax, std::string_view pixelMeaning) {
  const WriterSettings& settings = context.Settings;
  const FrameState& frame = context.Frame;
  FitsHeader header;
  int slot = 0;
  const auto put = [&](std::string_view text) { PutCard(header, ++slot, text); };
  put("SIMPLE  =                    T");
  put(IntegerCard("BITPIX", settings.FitsDepth == 16 ? 16 : 8));
  put(IntegerCard("NAXIS", 2));
  put(IntegerCard("NAXIS1", frame.FrameWidth));
  put(IntegerCard("NAXIS2", frame.FrameHeight));
  put(IntegerCard("DATAMAX", dataMax));
  put(IntegerCard("DATAMIN", 0));
  put(IntegerCard("THRESH", dataMax));
  put(IntegerCard("THRESL", 0));
  put(settings.PreciseTime ? PreciseDateObsCard(context.FrameObsTime)
                           : TextCard("DATE-OBS", dateText + "T" + timeText));
  put(TextCard("OBJECT", settings.ObjectName));
  put(TextCard("TELESCOP", settings.Telescope));
  put(TextCard("INSTRUME", settings.Instrument));
  put(TextCard("OBSERVER", settings.Observer));
  put("COMMENT  " + dateText + " " + timeText + " UTC");
  put("COMMENT   " + settings.Comment);
  // DATE is the UTC date of writing; the conversion stamp keeps the local clock, as free text.
  put(TextCard("DATE", FormatDate(context.UtcClock())));
  put("HISTORY   Original: " + frame.CurrentFramePath);
  const CivilTime now = context.LocalClock();
  put("HISTORY   FITS Convertion by Vantelor  " + FormatDate(now) + " " + FormatTime(now));
  put(pixelMeaning);
  if (settings.PreciseTime) {
    for (const std::string& card : PreciseTimeCards(context.FrameObsTime, settings.Exposure)) put(card);
  }
  put("END      ");
  return header;
}

// One data block of an open file: samples are packed into it until it is full, then written whole.
class DataBlock {
 public:
  explicit DataBlock(int depth) : bytesPerSample_(depth == 16 ? 2 : 1) {}

  // Packs samples from the front of `samples` until the block is full; returns how many it took.
  std::size_t Take(const std::uint8_t* samples, std::size_t count) {
    const std::size_t n = std::min(count, (kFitsBlockSize - fill_) / bytesPerSample_);
    std::uint8_t* out = bytes_.data() + fill_;
    if (bytesPerSample_ == 1) {
      std::memcpy(out, samples, n);
    } else {
      for (std::size_t i = 0; i < n; ++i) StoreBigEndian16(out + 2 * i, samples[i]);
    }
    fill_ += n * bytesPerSample_;
    return n;
  }

  bool Full() const { return fill_ == kFitsBlockSize; }

  void WriteTo(OutputFile& file) {
    file.Write(bytes_);
    fill_ = 0;
  }

  // The last block: zero bytes behind the last sample. A block left empty is not written.
  void FinishTo(OutputFile& file) {
    if (fill_ == 0) return;
    std::memset(bytes_.data() + fill_, 0, kFitsBlockSize - fill_);
    WriteTo(file);
  }

 private:
  std::size_t bytesPerSample_;
  std::size_t fill_ = 0;
  std::array<std::uint8_t, kFitsBlockSize> bytes_{};
};

// The frame's sizes must lie within the bitmap that the rows are read from.
void CheckFrameBounds(const FrameState& frame) {
  if (frame.FrameWidth < 0 || frame.FrameHeight < 0) throw RangeError();
  if (frame.FrameWidth == 0 || frame.FrameHeight == 0) return;
  if (frame.FrameWidth > frame.CurrentFrame.Width() || frame.FrameHeight > frame.CurrentFrame.Height()) {
    throw RangeError();
  }
}

}  // namespace

void WriteFits(const WriterContext& context, const std::string& path, const std::string& dateText,
               const std::string& timeText, bool& Continue) {
  const std::string filePath = path + ".fit";
  if (OutputNameTaken(filePath) && !context.Overwrite.ConfirmOverwrite(filePath, Continue)) return;

  const FrameState& frame = context.Frame;
  const int mode = context.Settings.ColourMode == kModeMono ? kModeMono : kModeMean;
  CheckFrameBounds(frame);
  // Throws the range error for a frame too wide for its scan lines, before any file exists.
  const RowSampler sampler(mode, frame.CurrentFrame.Format(), frame.FrameWidth);

  const bool mono = mode == kModeMono;
  const FitsHeader header =
      BuildHeader(context, dateText, timeText, mono ? 63 : 255, mono ? kMonoMeaning : kMeanMeaning);

  OutputFile file(filePath);
  file.Write(header.Bytes);
  DataBlock block(context.Settings.FitsDepth);
  const std::size_t width = static_cast<std::size_t>(frame.FrameWidth);
  std::vector<std::uint8_t> row(width);
  for (int k = 0; k < frame.FrameHeight; ++k) {
    sampler.Mono(frame.CurrentFrame.ScanLine(ScanLineOfOutputRow(k, frame.FrameHeight)), row.data());
    for (std::size_t c = 0; c < width;) {
      c += block.Take(row.data() + c, width - c);
      if (block.Full()) block.WriteTo(file);
    }
  }
  block.FinishTo(file);
  file.Commit();
}

void WriteFitsLayers(const WriterContext& context, const std::string& path, const std::string& numberText,
                     const std::string& dateText, const std::string& timeText, bool& Continue) {
  const std::string redPath = path + "_r" + numberText + ".fit";
  const std::string greenPath = path + "_g" + numberText + ".fit";
  const std::string bluePath = path + "_b" + numberText + ".fit";
  // Only the red file is asked about; green and blue follow its answer.
  if (OutputNameTaken(redPath) && !context.Overwrite.ConfirmOverwrite(redPath, Continue)) return;

  const FrameState& frame = context.Frame;
  CheckFrameBounds(frame);
  const RowSampler sampler(kModeLayers, frame.CurrentFrame.Format(), frame.FrameWidth);

  FitsHeader header = BuildHeader(context, dateText, timeText, 255, kRedMeaning);

  std::array<OutputFile, 3> files{OutputFile(redPath), OutputFile(greenPath), OutputFile(bluePath)};
  files[0].Write(header.Bytes);
  PutCard(header, kPixelMeaningSlot, kGreenMeaning);
  files[1].Write(header.Bytes);
  PutCard(header, kPixelMeaningSlot, kBlueMeaning);
  files[2].Write(header.Bytes);

  const int depth = context.Settings.FitsDepth;
  std::array<DataBlock, 3> blocks{DataBlock(depth), DataBlock(depth), DataBlock(depth)};
  const std::size_t width = static_cast<std::size_t>(frame.FrameWidth);
  // One row of samples per layer, side by side.
  std::vector<std::uint8_t> rows(3 * width);
  std::uint8_t* const layerRows[3] = {rows.data(), rows.data() + width, rows.data() + 2 * width};
  for (int k = 0; k < frame.FrameHeight; ++k) {
    sampler.Layers(frame.CurrentFrame.ScanLine(ScanLineOfOutputRow(k, frame.FrameHeight)), layerRows[0],
                   layerRows[1], layerRows[2]);
    // The three blocks fill in step, so each takes the same count.
    for (std::size_t c = 0; c < width;) {
      std::size_t taken = 0;
      for (int layer = 0; layer < 3; ++layer) taken = blocks[layer].Take(layerRows[layer] + c, width - c);
      c += taken;
      if (blocks[0].Full()) {
        for (int layer = 0; layer < 3; ++layer) blocks[layer].WriteTo(files[layer]);
      }
    }
  }
  for (int layer = 0; layer < 3; ++layer) blocks[layer].FinishTo(files[layer]);
  CommitAll(files);
}

}  // namespace vantelor
