#include "formats/fits_sequence_film.h"

#include "formats/fits_writer.h"
#include "formats/frame_writers.h"
#include "formats/sample_rows.h"
#include "platform/errors.h"

namespace vantelor {

FitsSequenceFilm::FitsSequenceFilm(std::string path, int fileDepth, bool checksums)
    : fileDepth_(fileDepth == 16 ? 16 : 8), writer_(std::move(path), checksums) {}

SerFramePart FitsSequenceFilm::PutFrame(std::int64_t index, const WriterContext& context, const FramePlan& plan) {
  const FrameState& frame = context.Frame;
  SerFramePart part{frame.FrameWidth, frame.FrameHeight, fileDepth_, nullptr};
  try {
    const std::vector<std::uint8_t> header = FitsExtensionHeader(context, plan, fileDepth_);
    FrameSamples samples(frame, context.Settings.ColourMode);
    const std::size_t rowBytes = static_cast<std::size_t>(samples.Width()) * static_cast<std::size_t>(fileDepth_ / 8);
    part.Bytes = FitsExtensionBytes(header.size(), rowBytes, samples.Rows());
    // Output row k is the frame's scan line from the bottom, as in the frame's own FITS file.
    writer_.PutFrame(index, header, rowBytes, samples.Rows(), [&](int row, std::span<std::uint8_t> out) {
      samples.Compute(row);
      FitsRowBytes(samples, 0, fileDepth_, out);
    });
  } catch (...) {
    part.Error = std::current_exception();
  }
  return part;
}

void FitsSequenceFilm::AddFrame(const SerFramePart& part) {
  // A frame of another size was put at a place of its own size; the size is refused first. A sequence
  // is frames of one size, as the programs that stack it expect.
  if (writer_.FramesWritten() == 0) first_ = part;
  if (!part.Error && (part.Bytes != first_.Bytes || part.Width != first_.Width || part.Height != first_.Height)) {
    throw Error("Les images du film n'ont pas toutes la même taille (" + std::to_string(first_.Width) + " x " +
                std::to_string(first_.Height) + ", puis " + std::to_string(part.Width) + " x " +
                std::to_string(part.Height) + ") : une séquence FITS ne peut pas les réunir");
  }
  if (part.Error) std::rethrow_exception(part.Error);
  writer_.CountFrame();
}

std::unique_ptr<FitsSequenceFile> FrameWriters::OpenFitsSequence(const std::string& path, int fileDepth,
                                                                 bool checksums) {
  return std::make_unique<FitsSequenceFilm>(path, fileDepth, checksums);
}

}  // namespace vantelor
