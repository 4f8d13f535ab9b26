#include "formats/fits_writer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "formats/fits_checksum.h"
#include "formats/fits_header.h"
#include "formats/fits_time_cards.h"
#include "frames/samples.h"
#include "platform/byte_file.h"
#include "platform/dir_search.h"
#include "platform/errors.h"

namespace vantelor {
namespace {

// The text of the HISTORY card that says what the samples are, the 20th card of every header.
constexpr std::string_view kMonoMeaning = "  Pixels values range from 0 (black) to 63 (white) ";
constexpr std::string_view kMeanMeaning = "  Pixels values are mean from original RGB ";
// A film of one plane has no RGB to take a mean of: say what its samples are.
constexpr std::string_view kFilmGreyMeaning = "  Pixels values are the grey levels of the film ";
constexpr std::string_view kFilmBayerMeaning = "  Pixels values are the raw Bayer samples of the film (BAYERPAT) ";
constexpr std::string_view kRedMeaning = "  Pixels values are the RED layer from original RGB  ";
constexpr std::string_view kGreenMeaning = "  Pixels values are the GREEN layer from original RGB    ";
constexpr std::string_view kBlueMeaning = "  Pixels values are the BLUE layer from original RGB     ";

constexpr std::size_t kPixelMeaningCard = 19;

std::string_view MeanModeMeaning(const FrameState& frame) {
  if (!frame.FromFilmFile || frame.Planes != 1) return kMeanMeaning;
  return frame.BayerPattern.empty() ? kFilmGreyMeaning : kFilmBayerMeaning;
}

// Samples 0..255 as a FITS BITPIX 16 integer: most significant byte first.
inline void StoreBigEndian16(std::uint8_t* out, std::uint8_t value) {
  out[0] = 0;
  out[1] = value;
}

// Unsigned 16-bit samples as FITS BITPIX 16 integers, by the standard's offset of 32768 (BZERO):
// most significant byte first.
inline void StoreOffsetBigEndian16(std::uint8_t* out, DeepSample value) {
  const auto stored = static_cast<std::uint16_t>(value ^ 0x8000u);
  out[0] = static_cast<std::uint8_t>(stored >> 8);
  out[1] = static_cast<std::uint8_t>(stored);
}

// The 21 cards of a header (END last), and the cards of deep samples, of a Bayer frame and of precise
// time between the 20th and END. `dataMax` is the highest sample value the data can hold.
FitsHeader BuildHeader(const WriterContext& context, const std::string& dateText, const std::string& timeText,
                       int bitpix, int dataMax, std::string_view pixelMeaning, bool offsetSamples) {
  const WriterSettings& settings = context.Settings;
  const FrameState& frame = context.Frame;
  const std::int64_t axes[] = {frame.FrameWidth, frame.FrameHeight};
  FitsHeader header = PrimaryImageHeader(bitpix, axes);
  const auto history = [&](std::string_view text) { header.Add(FitsCard::Commentary("HISTORY", text)); };
  header.Add(FitsCard::IntegerValue("DATAMAX", dataMax));
  header.Add(FitsCard::IntegerValue("DATAMIN", 0));
  header.Add(FitsCard::IntegerValue("THRESH", dataMax));
  header.Add(FitsCard::IntegerValue("THRESL", 0));
  header.Add(settings.PreciseTime ? PreciseDateObsCard(context.FrameObsTime)
                                  : FitsCard::TextValue("DATE-OBS", dateText + "T" + timeText));
  header.Add(FitsCard::TextValue("OBJECT", settings.ObjectName));
  header.Add(FitsCard::TextValue("TELESCOP", settings.Telescope));
  header.Add(FitsCard::TextValue("INSTRUME", settings.Instrument));
  header.Add(FitsCard::TextValue("OBSERVER", settings.Observer));
  header.Add(FitsCard::Commentary("COMMENT", " " + dateText + " " + timeText + " UTC"));
  header.Add(FitsCard::Commentary("COMMENT", "  " + settings.Comment));
  // DATE is the UTC date of writing; the conversion stamp keeps the local clock, as free text.
  header.Add(FitsCard::TextValue("DATE", FormatDate(context.UtcClock())));
  history("  Original: " + frame.CurrentFramePath);
  const CivilTime now = context.LocalClock();
  history("  FITS Convertion by Vantelor  " + FormatDate(now) + " " + FormatTime(now));
  history(pixelMeaning);
  if (offsetSamples) {
    header.Add(FitsCard::IntegerValue("BZERO", 32768));
    header.Add(FitsCard::IntegerValue("BSCALE", 1));
  }
  if (!frame.BayerPattern.empty()) {
    // As Siril and the capture programs write them: the pattern as read from the top row down, and the
    // order our rows are stored in (the bottom scan line first).
    header.Add(FitsCard::TextValue("BAYERPAT", frame.BayerPattern));
    header.Add(FitsCard::TextValue("ROWORDER", "BOTTOM-UP"));
  }
  if (settings.PreciseTime) {
    for (FitsCard& card : PreciseTimeCards(context.FrameObsTime, settings.Exposure)) header.Add(std::move(card));
  }
  for (const FitsCard& card : settings.CaptureCards) header.Add(card);
  if (settings.Checksum) {
    header.Add(DataSumPlaceholderCard());
    header.Add(ChecksumPlaceholderCard());
  }
  return header;
}

// The frame's sizes must lie within the samples that the rows are read from.
void CheckFrameBounds(const FrameState& frame, int colourMode) {
  if (frame.FrameWidth < 0 || frame.FrameHeight < 0) throw RangeError();
  if (frame.FrameWidth == 0 || frame.FrameHeight == 0) return;
  if (!HoldsFrameSize(frame, colourMode)) throw RangeError();
}

}  // namespace

FitsFiles::FitsFiles(const WriterContext& context, const FramePlan& plan, const std::vector<std::string>& paths,
                     int fileDepth)
    : paths_(paths), bytesPerSample_(fileDepth == 16 ? 2 : 1) {
  const FrameState& frame = context.Frame;
  CheckFrameBounds(frame, context.Settings.ColourMode);
  // A deep frame's samples go whole into 16-bit files, their top 8 bits into 8-bit ones.
  const int depth = SampleDepth(frame, context.Settings.ColourMode);
  const bool deep16 = depth > 8 && bytesPerSample_ == 2;
  const int fullScale = deep16 ? (1 << depth) - 1 : 255;
  if (paths_.size() == 3) {
    FitsHeader header = BuildHeader(context, plan.DateText, plan.TimeText, 8 * bytesPerSample_, fullScale, kRedMeaning,
                                    deep16);
    headers_.push_back(header.Bytes());
    header[kPixelMeaningCard].Text = kGreenMeaning;
    headers_.push_back(header.Bytes());
    header[kPixelMeaningCard].Text = kBlueMeaning;
    headers_.push_back(header.Bytes());
  } else if (!paths_.empty()) {
    const bool mono = context.Settings.ColourMode == kModeMono;
    headers_.push_back(BuildHeader(context, plan.DateText, plan.TimeText, 8 * bytesPerSample_, mono ? 63 : fullScale,
                                   mono ? kMonoMeaning : MeanModeMeaning(frame), deep16)
                           .Bytes());
  }
  if (context.Settings.Checksum) dataSums_.resize(paths_.size());
  rowBytes_.assign(static_cast<std::size_t>(bytesPerSample_) * static_cast<std::size_t>(frame.FrameWidth), 0);
}

void FitsFiles::Open() {
  outputs_.reserve(paths_.size());
  for (std::size_t i = 0; i < paths_.size(); ++i) {
    outputs_.emplace_back(paths_[i], kFitsBufferSize);
    outputs_.back().Put(headers_[i]);
  }
}

void FitsFiles::PutRow(const FrameSamples& samples) {
  for (std::size_t i = 0; i < outputs_.size(); ++i) {
    const std::span<const Sample> row = samples.Layer(static_cast<int>(i));
    if (bytesPerSample_ == 1) {
      outputs_[i].Put(row);
      if (!dataSums_.empty()) dataSums_[i].Add(row);
      continue;
    }
    if (samples.IsDeep()) {
      std::uint8_t* const out = rowBytes_.data();
      const DeepSample* const in = samples.DeepLayer(static_cast<int>(i)).data();
      const std::size_t width = row.size();
      for (std::size_t c = 0; c < width; ++c) StoreOffsetBigEndian16(out + 2 * c, in[c]);
      outputs_[i].Put(rowBytes_);
    } else {
      // Plain pointers: a byte store through a member's buffer could alias the member itself, which
      // would keep the loop from being vectorised.
      std::uint8_t* const out = rowBytes_.data();
      const Sample* const in = row.data();
      const std::size_t width = row.size();
      for (std::size_t c = 0; c < width; ++c) StoreBigEndian16(out + 2 * c, in[c]);
      outputs_[i].Put(rowBytes_);
    }
    if (!dataSums_.empty()) dataSums_[i].Add(rowBytes_);
  }
  dataBytes_ += rowBytes_.size();
}

std::vector<OutputFile> FitsFiles::Finish() {
  // The data ends in a whole block; a frame without samples has no data block at all.
  const std::size_t padding = (kFitsBlockSize - dataBytes_ % kFitsBlockSize) % kFitsBlockSize;
  std::vector<OutputFile> files;
  files.reserve(outputs_.size());
  for (std::size_t i = 0; i < outputs_.size(); ++i) {
    outputs_[i].PutZeros(padding);
    files.push_back(outputs_[i].Finish());
    // The zero fill adds nothing to the data's sum; the header goes again over its first copy.
    if (!dataSums_.empty()) {
      StampChecksums(headers_[i], dataSums_[i].Value());
      files.back().WriteAt(0, headers_[i]);
    }
  }
  return files;
}

std::vector<std::uint8_t> FitsExtensionHeader(const WriterContext& context, const FramePlan& plan, int fileDepth) {
  const FrameState& frame = context.Frame;
  CheckFrameBounds(frame, context.Settings.ColourMode);
  const int bytesPerSample = fileDepth == 16 ? 2 : 1;
  const int depth = SampleDepth(frame, context.Settings.ColourMode);
  const bool deep16 = depth > 8 && bytesPerSample == 2;
  const bool mono = context.Settings.ColourMode == kModeMono;
  FitsHeader header = BuildHeader(context, plan.DateText, plan.TimeText, 8 * bytesPerSample,
                                  mono ? 63 : deep16 ? (1 << depth) - 1 : 255, mono ? kMonoMeaning : MeanModeMeaning(frame), deep16);
  header[0] = FitsCard::TextValue("XTENSION", "IMAGE   ", "one frame of the film");
  // NAXIS, NAXIS1 and NAXIS2 follow BITPIX; PCOUNT and GCOUNT must come right behind them.
  header.Insert(5, FitsCard::IntegerValue("PCOUNT", 0));
  header.Insert(6, FitsCard::IntegerValue("GCOUNT", 1));
  return header.Bytes();
}

void FitsRowBytes(const FrameSamples& samples, int layer, int fileDepth, std::span<std::uint8_t> out) {
  const std::span<const Sample> row = samples.Layer(layer);
  if (fileDepth != 16) {
    std::copy(row.begin(), row.end(), out.begin());
    return;
  }
  if (samples.IsDeep()) {
    const auto deep = samples.DeepLayer(layer);
    for (std::size_t c = 0; c < deep.size(); ++c) StoreOffsetBigEndian16(out.data() + 2 * c, deep[c]);
    return;
  }
  for (std::size_t c = 0; c < row.size(); ++c) StoreBigEndian16(out.data() + 2 * c, row[c]);
}

}  // namespace vantelor
