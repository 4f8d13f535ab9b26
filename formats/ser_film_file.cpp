#include "formats/ser_film_file.h"

#include "formats/frame_writers.h"
#include "frames/samples.h"

namespace vantelor {
namespace {

SerWriterSettings WithColourOf(int colourMode, SerWriterSettings settings) {
  settings.Colour = colourMode == kModeLayers ? SerColour::Rgb : SerColour::Mono;
  return settings;
}

}  // namespace

SerFilmWriter::SerFilmWriter(std::string path, int colourMode, SerWriterSettings settings)
    : colourMode_(colourMode), writer_(std::move(path), WithColourOf(colourMode, std::move(settings))) {}

SerFramePart SerFilmWriter::PutFrame(std::int64_t index, const FrameState& frame) {
  SerFramePart part{frame.FrameWidth, frame.FrameHeight, 8, nullptr};
  try {
    FrameSamples samples(frame, colourMode_);
    part.Depth = samples.Depth();
    // Our sample rows come bottom row first; SER rows go top row first.
    writer_.PutFrame(index, samples.Width(), samples.Rows(), samples.Depth(), [&](std::int32_t row, std::span<std::uint8_t> out) {
      samples.Compute(samples.Rows() - 1 - row);
      if (samples.IsDeep()) {
        const int layers = samples.LayerCount();
        for (int layer = 0; layer < layers; ++layer) {
          const auto deep = samples.DeepLayer(layer);
          for (std::size_t x = 0; x < deep.size(); ++x) {
            StoreSerDeepSample(out.data() + 2 * (static_cast<std::size_t>(layers) * x + static_cast<std::size_t>(layer)),
                               deep[x]);
          }
        }
        return;
      }
      if (samples.LayerCount() == 1) {
        const auto grey = samples.Layer(0);
        for (std::size_t x = 0; x < grey.size(); ++x) out[x] = SerSampleByte(grey[x]);
        return;
      }
      const auto red = samples.Layer(0), green = samples.Layer(1), blue = samples.Layer(2);
      for (std::size_t x = 0; x < red.size(); ++x) {
        out[3 * x] = SerSampleByte(red[x]);
        out[3 * x + 1] = SerSampleByte(green[x]);
        out[3 * x + 2] = SerSampleByte(blue[x]);
      }
    });
  } catch (...) {
    part.Error = std::current_exception();
  }
  return part;
}

void SerFilmWriter::AddFrame(const SerFramePart& part, SerTicks utcStamp) {
  // A frame of another size was put at a place of its own size; the size is refused first, so that
  // its message is the one the user sees.
  writer_.AddFrame(part.Width, part.Height, part.Depth, utcStamp);
  if (part.Error) std::rethrow_exception(part.Error);
}

bool SerFilmWriter::Commit(CommitMode mode) { return writer_.Finish(mode); }

// Every kind of writer writes a real SER file unless it says otherwise (the dry run does).
std::unique_ptr<SerFilmFile> FrameWriters::OpenSerFilm(const std::string& path, int colourMode,
                                                       const SerWriterSettings& settings) {
  return std::make_unique<SerFilmWriter>(path, colourMode, settings);
}

}  // namespace vantelor
