#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantelor::testing {

// Empty when ffmpeg can be run here; else why not (it is not installed; under Wine it is never there).
std::string FfmpegMissing();

// ffmpeg writes `frames` frames of its test pattern, `width` x `height`, as rawvideo in `pixelFormat`
// into an AVI file (`extra`: more options, such as "-vtag Y800"). False when it fails.
bool FfmpegWriteAvi(const std::string& path, const std::string& pixelFormat, int width, int height, int frames,
                    const std::string& extra = "");

// Every frame of the file as ffmpeg decodes it, in `pixelFormat` ("gray", "rgb24", "gray16le"), frame
// after frame, rows packed, top row first, with `options` for its output (filters, scaler flags). Empty
// when ffmpeg fails.
std::vector<std::uint8_t> FfmpegSamples(const std::string& path, const std::string& pixelFormat,
                                        const std::string& options = "");

// The test pattern's frames straight from ffmpeg in `pixelFormat`, with no file between.
std::vector<std::uint8_t> FfmpegPattern(const std::string& pixelFormat, int width, int height, int frames);

}  // namespace vantelor::testing
