// SER files, one 640 x 480 frame at a time: appending frames to a film, reading them back at their
// offsets, and turning an 8-bit frame into our 24-bit picture. Files go to /dev/shm when there is one,
// so that the disk stays out of the numbers.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/ser_writer.h"
#include "platform/ser_file.h"

namespace vantelor {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFilmFrames = 64;

std::uint8_t Level(int x, int y) { return static_cast<std::uint8_t>((x * 7 + y * 13 + (x ^ y)) & 0xFF); }

std::string BenchPath(const char* name) {
  const std::filesystem::path folder =
      std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  return (folder / ("vantelor_ser_bench_" + std::to_string(::getpid()) + "_" + name)).string();
}

void WriteFilm(const std::string& path, SerColour colour, int frames) {
  SerWriterSettings settings;
  settings.Colour = colour;
  // The samples are made once: the writer's own work is what is measured.
  const std::size_t rowBytes = static_cast<std::size_t>(kWidth * SerPlanes(colour));
  std::vector<std::uint8_t> samples(rowBytes * kHeight);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = Level(static_cast<int>(i % rowBytes), static_cast<int>(i / rowBytes));
  SerWriter writer(path, settings);
  for (int k = 0; k < frames; ++k) {
    writer.AppendFrame(kWidth, kHeight, 638'000'000'000'000'000 + k, [&](std::int32_t y, std::span<std::uint8_t> out) {
      std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(rowBytes) * y, rowBytes, out.begin());
    });
  }
  writer.Finish();
}

// Frames per second of a film being written, header and trailer included.
void AppendFrames(benchmark::State& state, SerColour colour) {
  const std::string path = BenchPath("append.ser");
  for (auto _ : state) WriteFilm(path, colour, kFilmFrames);
  std::filesystem::remove(path);
  state.SetItemsProcessed(state.iterations() * kFilmFrames);
  state.SetBytesProcessed(state.iterations() * kFilmFrames * kWidth * kHeight * SerPlanes(colour));
}
BENCHMARK_CAPTURE(AppendFrames, Mono8, SerColour::Mono);
BENCHMARK_CAPTURE(AppendFrames, Rgb8, SerColour::Rgb);

void ReadFrames(benchmark::State& state, SerColour colour) {
  const std::string path = BenchPath("read.ser");
  WriteFilm(path, colour, kFilmFrames);
  SerFile file(path);
  SerFrame frame;
  std::int32_t k = 0;
  for (auto _ : state) {
    file.ReadFrame(k, frame);
    benchmark::DoNotOptimize(frame.Row8(kHeight - 1).data());
    k = (k + 1) % file.FrameCount();
  }
  std::filesystem::remove(path);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(ReadFrames, Mono8, SerColour::Mono);
BENCHMARK_CAPTURE(ReadFrames, Rgb8, SerColour::Rgb);

void FrameToBitmap(benchmark::State& state, SerColour colour) {
  const std::string path = BenchPath("bitmap.ser");
  WriteFilm(path, colour, 1);
  SerFile file(path);
  SerFrame frame;
  file.ReadFrame(0, frame);
  Bitmap picture;
  for (auto _ : state) {
    SerFrameToBitmap(frame, picture);
    benchmark::DoNotOptimize(picture.ScanLine(0).data());
  }
  std::filesystem::remove(path);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(FrameToBitmap, Mono8, SerColour::Mono);
BENCHMARK_CAPTURE(FrameToBitmap, Rgb8, SerColour::Rgb);

}  // namespace
}  // namespace vantelor

BENCHMARK_MAIN();
