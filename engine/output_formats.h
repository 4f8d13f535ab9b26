#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/conversion_options.h"
#include "engine/film_output.h"
#include "formats/frame_plan.h"
#include "frames/frame_loader.h"

namespace vantelor {

// A format of which each frame gets files of its own (PIC, FITS 8, FITS 16).
struct FrameOutputFormat {
  std::string Name;       // "PIC", "FITS 16"
  std::string Extension;  // ".pic"
  // Whether the run's settings choose this format.
  std::function<bool(const ConversionOptions&)> Enabled;
  // What the format can take of a frame, checked from a frame's header before its pixels are read.
  FrameLimits Limits;
  MakeFrameFileWriter MakeWriter;
};

// An output made of the whole film (the SER file).
struct FilmOutputFormat {
  std::string Name;
  std::function<bool(const ConversionOptions&)> Enabled;
  // What the output can take of a frame, checked from a frame's header before its pixels are read.
  FrameLimits Limits;
  // Decides about an existing file and starts the output; throws when the run cannot start.
  std::function<std::unique_ptr<FilmOutput>(const FilmOutputStart&)> Start;
  // The output's own refusal of a frame from its header (its size and depth) in the colour mode, with
  // the error the output would raise at that frame; empty for none.
  std::function<void(const FrameShape&, int colourMode)> CheckShape = {};
};

// The outputs a run can write, in the order their files are committed and listed.
struct OutputFormats {
  std::vector<FrameOutputFormat> PerFrame;
  std::vector<FilmOutputFormat> FilmWide;

  // PIC, FITS 8 and FITS 16; the SER file.
  static const OutputFormats& Standard();

  // The strictest limits of the formats that `options` choose, per-frame and film-wide, with the
  // film-wide ones' checks of a frame's shape; none when no format is chosen.
  FrameLimits LimitsFor(const ConversionOptions& options) const;
};

}  // namespace vantelor
