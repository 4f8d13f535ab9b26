#include "formats/pic_writer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "platform/errors.h"

namespace vantelor {
namespace {

// The widest row a PIC file holds.
constexpr int kPicRowSamples = 4097;

// The text of each layer file's layer field.
constexpr std::array<const char*, 3> kLayerTexts{" RED layer", " GREEN layer", " BLUE layer  "};

}  // namespace

PicFiles::PicFiles(const WriterContext& context, const FramePlan& plan, const std::vector<std::string>& paths)
    : paths_(paths) {
  const FrameState& frame = context.Frame;
  PicHeader header;
  InitPicHeader(header, frame.FrameWidth, frame.FrameHeight, context.Settings.ColourMode);
  PutPicObservationTime(header, plan.DateText, plan.TimeText);
  PutPicComment(header, context.Settings.Comment);
  // A deep frame's samples go in whole, up to the depth's full scale.
  if (const int depth = SampleDepth(frame, context.Settings.ColourMode); depth > 8) {
    PutPicMaxValue(header, static_cast<std::uint16_t>((1 << depth) - 1));
  }
  if (frame.FrameWidth > kPicRowSamples) throw RangeError();
  if (!HoldsFrameSize(frame, context.Settings.ColourMode)) {
    throw std::logic_error("the frame size does not match the frame held in memory");
  }
  const bool layers = paths_.size() == kLayerTexts.size();
  for (std::size_t i = 0; i < paths_.size(); ++i) {
    if (layers) PutPicText(header, kPicLayerTextOffset, kPicCommentOffset - kPicLayerTextOffset, kLayerTexts[i]);
    PutPicFileName(header, paths_[i]);
    headers_.push_back(header);
  }
  // An 8-bit sample fits in the low byte of its little-endian pair; the high byte stays 0.
  rowBytes_.assign(2 * static_cast<std::size_t>(std::max(0, frame.FrameWidth)), 0);
}

void PicFiles::Open() {
  outputs_.reserve(paths_.size());
  for (std::size_t i = 0; i < paths_.size(); ++i) {
    outputs_.emplace_back(paths_[i], kPicBufferSize);
    outputs_.back().Put(headers_[i].Bytes);
  }
}

void PicFiles::PutRow(const FrameSamples& samples) {
  std::uint8_t* out = rowBytes_.data();
  const std::size_t width = rowBytes_.size() / 2;
  for (std::size_t i = 0; i < outputs_.size(); ++i) {
    if (samples.IsDeep()) {
      const DeepSample* in = samples.DeepLayer(static_cast<int>(i)).data();
      for (std::size_t c = 0; c < width; ++c) {
        out[2 * c] = static_cast<std::uint8_t>(in[c]);
        out[2 * c + 1] = static_cast<std::uint8_t>(in[c] >> 8);
      }
      outputs_[i].Put(rowBytes_);
      continue;
    }
    const Sample* in = samples.Layer(static_cast<int>(i)).data();
    // Whole pairs let the loop run as vector unpacks instead of one byte store at a time.
    for (std::size_t c = 0; c < width; ++c) {
      out[2 * c] = in[c];
      out[2 * c + 1] = 0;
    }
    outputs_[i].Put(rowBytes_);
  }
}

std::vector<OutputFile> PicFiles::Finish() {
  std::vector<OutputFile> files;
  files.reserve(outputs_.size());
  for (BufferedOutput& output : outputs_) files.push_back(output.Finish());
  return files;
}

}  // namespace vantelor
