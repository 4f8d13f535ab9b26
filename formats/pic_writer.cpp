#include "formats/pic_writer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "formats/pic_header.h"
#include "frames/samples.h"
#include "platform/byte_file.h"
#include "platform/dir_search.h"
#include "platform/errors.h"

namespace vantelor {
namespace {

// The widest row a PIC writer holds: one buffer of this many samples per open file.
constexpr int kPicRowSamples = 4097;

// One output row: the 8-bit samples as the sampler gives them, and the same row widened to
// little-endian 16-bit integers, ready for one write.
struct PicRow {
  std::array<std::uint8_t, kPicRowSamples> Samples{};
  std::array<std::uint8_t, 2 * kPicRowSamples> Bytes{};

  // Every sample fits in the low byte. The high byte is stored as well: whole pairs let the loop run
  // as vector unpacks instead of one byte store at a time.
  std::span<const std::uint8_t> Widen(int width) {
    std::uint8_t* out = Bytes.data();
    const std::uint8_t* in = Samples.data();
    for (int c = 0; c < width; ++c) {
      out[2 * c] = in[c];
      out[2 * c + 1] = 0;
    }
    return {Bytes.data(), 2 * static_cast<std::size_t>(width)};
  }
};

// The header common to every file of the frame, and the checks that must pass before a file exists.
PicHeader FrameHeader(const WriterContext& context, const std::string& dateText, const std::string& timeText) {
  const FrameState& frame = context.Frame;
  PicHeader header;
  InitPicHeader(header, frame.FrameWidth, frame.FrameHeight, context.Settings.ColourMode);
  PutPicObservationTime(header, dateText, timeText);
  PutPicComment(header, context.Settings.Comment);
  if (frame.FrameWidth > kPicRowSamples) throw RangeError();
  if (frame.FrameWidth > frame.CurrentFrame.Width() || frame.FrameHeight > frame.CurrentFrame.Height()) {
    throw std::logic_error("the frame size does not match the frame held in memory");
  }
  return header;
}

}  // namespace

void WritePic(const WriterContext& context, const std::string& path, const std::string& dateText,
              const std::string& timeText, bool& Continue) {
  const std::string filePath = path + ".pic";
  if (OutputNameTaken(filePath) && !context.Overwrite.ConfirmOverwrite(filePath, Continue)) return;

  const FrameState& frame = context.Frame;
  PicHeader header = FrameHeader(context, dateText, timeText);
  PutPicFileName(header, filePath);
  // Sizes below 0 only reach the header; they give no rows.
  const int width = std::max(0, frame.FrameWidth);
  const int height = std::max(0, frame.FrameHeight);
  const RowSampler sampler(context.Settings.ColourMode, frame.CurrentFrame.Format(), width);

  OutputFile file(filePath);
  file.Write(header.Bytes);
  PicRow row;
  for (int k = 0; k < height; ++k) {
    sampler.Mono(frame.CurrentFrame.ScanLine(ScanLineOfOutputRow(k, height)), row.Samples.data());
    file.Write(row.Widen(width));
  }
  file.Commit();
}

void WritePicLayers(const WriterContext& context, const std::string& path, const std::string& numberText,
                    const std::string& dateText, const std::string& timeText, bool& Continue) {
  struct Layer {
    const char* Mark;
    const char* Text;
  };
  static constexpr std::array<Layer, 3> kLayers{{
      {"_r", " RED layer"},
      {"_g", " GREEN layer"},
      {"_b", " BLUE layer  "},
  }};
  std::array<std::string, 3> filePaths;
  for (std::size_t i = 0; i < kLayers.size(); ++i) filePaths[i] = path + kLayers[i].Mark + numberText + ".pic";
  // Only the red file is asked about; green and blue are replaced as they stand.
  if (OutputNameTaken(filePaths[0]) && !context.Overwrite.ConfirmOverwrite(filePaths[0], Continue)) return;

  const FrameState& frame = context.Frame;
  PicHeader header = FrameHeader(context, dateText, timeText);
  // Sizes below 0 only reach the header; they give no rows.
  const int width = std::max(0, frame.FrameWidth);
  const int height = std::max(0, frame.FrameHeight);
  const RowSampler sampler(kModeLayers, frame.CurrentFrame.Format(), width);

  std::vector<OutputFile> files;
  files.reserve(kLayers.size());
  for (std::size_t i = 0; i < kLayers.size(); ++i) {
    PutPicText(header, kPicLayerTextOffset, kPicCommentOffset - kPicLayerTextOffset, kLayers[i].Text);
    PutPicFileName(header, filePaths[i]);
    files.emplace_back(filePaths[i]);
    files.back().Write(header.Bytes);
  }

  std::array<PicRow, 3> rows;
  for (int k = 0; k < height; ++k) {
    sampler.Layers(frame.CurrentFrame.ScanLine(ScanLineOfOutputRow(k, height)), rows[0].Samples.data(),
                   rows[1].Samples.data(), rows[2].Samples.data());
    for (std::size_t i = 0; i < rows.size(); ++i) files[i].Write(rows[i].Widen(width));
  }
  CommitAll(files);
}

}  // namespace vantelor
