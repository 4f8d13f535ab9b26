// The hot paths of a conversion, one 640 x 480 frame at a time: decoding each kind of BMP from memory,
// taking the samples of a frame in each colour mode, and the writers packing and writing their files
// (to a folder on /dev/shm when there is one, so that the disk stays out of the numbers).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/fits_writer.h"
#include "formats/frame_writers.h"
#include "formats/output_paths.h"
#include "formats/pic_writer.h"
#include "frames/frame_loader.h"
#include "frames/samples.h"
#include "platform/bitmap.h"
#include "platform/bmp_decoder.h"
#include "platform/reg_file.h"
#include "tests/support/bmp_writer.h"

namespace vantelor {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A picture with detail everywhere, so that no path can take a shortcut on flat areas.
std::uint32_t Level(int x, int y) { return static_cast<std::uint32_t>((x * 7 + y * 13 + (x ^ y)) & 0xFF); }

// The BMP layout of a frame of the benchmark size; the rest as the caller sets it.
testing::BmpSpec FrameSpec(int bitCount) {
  testing::BmpSpec spec;
  spec.BitCount = bitCount;
  spec.Width = kWidth;
  spec.Height = kHeight;
  return spec;
}

std::vector<std::uint8_t> Film8() {
  testing::BmpSpec spec = FrameSpec(8);
  spec.Palette = GreyCameraPalette();
  return testing::EncodeBmp(spec, [](int x, int y) { return Level(x, y) & 63; });
}

std::vector<std::uint8_t> Film24() {
  const testing::BmpSpec spec = FrameSpec(24);
  return testing::EncodeBmp(spec, [](int x, int y) { return Level(x, y) << 16 | Level(y, x) << 8 | Level(x + 1, y); });
}

std::vector<std::uint8_t> Film32() {
  const testing::BmpSpec spec = FrameSpec(32);
  return testing::EncodeBmp(spec, [](int x, int y) { return Level(x, y) << 16 | Level(y, x) << 8 | Level(x + 1, y); });
}

std::vector<std::uint8_t> Film565() {
  testing::BmpSpec spec = FrameSpec(16);
  spec.Compression = 3;
  spec.Masks = {0xF800, 0x07E0, 0x001F, 0};
  return testing::EncodeBmp(spec, [](int x, int y) { return (Level(x, y) * 257u) & 0xFFFF; });
}

// Runs of 16 pixels of one index, rows ended by end-of-line, the frame by end-of-bitmap.
std::vector<std::uint8_t> FilmRle8() {
  testing::BmpSpec spec = FrameSpec(8);
  spec.Palette = GreyCameraPalette();
  std::vector<std::uint8_t> rle;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; x += 16) {
      rle.push_back(16);
      rle.push_back(static_cast<std::uint8_t>(Level(x, y) & 63));
    }
    rle.push_back(0);
    rle.push_back(0);
  }
  rle.push_back(0);
  rle.push_back(1);
  return testing::EncodeRleBmp(spec, rle);
}

// Decoding alone, into a picture whose storage is reused as a film's frames reuse it.
void Decode(benchmark::State& state, std::vector<std::uint8_t> (*make)()) {
  const std::vector<std::uint8_t> file = make();
  Bitmap bitmap;
  for (auto _ : state) {
    DecodeBmpInto(file, bitmap);
    benchmark::DoNotOptimize(bitmap);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK_CAPTURE(Decode, Bit8, Film8);
BENCHMARK_CAPTURE(Decode, Bit24, Film24);
BENCHMARK_CAPTURE(Decode, Bit32, Film32);
BENCHMARK_CAPTURE(Decode, Bit16_565, Film565);
BENCHMARK_CAPTURE(Decode, Rle8, FilmRle8);

std::string BenchFolder();

// A 24-bit frame from a file: with fresh storage for every load, and through buffers kept across loads.
void LoadFile(benchmark::State& state, bool reuse) {
  const std::string folder = BenchFolder();
  const std::string path = folder + "/img0001.bmp";
  testing::WriteFileBytes(path, Film24());
  Bitmap bitmap;
  BitmapLoadBuffers buffers;
  for (auto _ : state) {
    if (reuse) {
      bitmap.LoadFromFile(path, buffers);
    } else {
      bitmap.LoadFromFile(path);
    }
    benchmark::DoNotOptimize(bitmap);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK_CAPTURE(LoadFile, Fresh, false);
BENCHMARK_CAPTURE(LoadFile, Reused, true);

// A settings store of N distinct values, half of them given again in other letter case: reading it
// must grow with N, not with N squared (the store's 1 MiB cap holds about 87,000 such values).
void ParseStore(benchmark::State& state) {
  const auto values = static_cast<int>(state.range(0));
  std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Selvarin\\Lumo]\n";
  for (int i = 0; i < values; ++i) text += "\"value" + std::to_string(i) + "\"=dword:00000001\n";
  for (int i = 0; i < values; i += 2) text += "\"VALUE" + std::to_string(i) + "\"=dword:00000002\n";
  for (auto _ : state) benchmark::DoNotOptimize(ParseRegFile(text));
  state.SetComplexityN(values);
}
BENCHMARK(ParseStore)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Arg(87000)->Complexity(benchmark::oN);

// Colour mode 0 brings every frame to 8 bits first.
void ConvertTo8Bit(benchmark::State& state, std::vector<std::uint8_t> (*make)()) {
  Bitmap source;
  source.LoadFromMemory(make());
  for (auto _ : state) {
    Bitmap bitmap = source;
    bitmap.ConvertTo8Bit();
    benchmark::DoNotOptimize(bitmap);
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK_CAPTURE(ConvertTo8Bit, Bit24, Film24);
BENCHMARK_CAPTURE(ConvertTo8Bit, Bit32, Film32);

// RowSampler over every row of a frame; the frame is what the run hands the writers for that mode.
void Samples(benchmark::State& state, int mode, std::vector<std::uint8_t> (*make)()) {
  Bitmap bitmap;
  bitmap.LoadFromMemory(make());
  if (mode == kModeMono) bitmap.ConvertTo8Bit();
  const RowSampler sampler(mode, bitmap.Format(), kWidth);
  std::vector<std::uint8_t> rows(3 * kWidth);
  for (auto _ : state) {
    for (int y = 0; y < kHeight; ++y) {
      if (mode == kModeLayers) {
        sampler.Layers(bitmap.ScanLine(y), rows.data(), rows.data() + kWidth, rows.data() + 2 * kWidth);
      } else {
        sampler.Mono(bitmap.ScanLine(y), rows.data());
      }
      benchmark::DoNotOptimize(rows.data());
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK_CAPTURE(Samples, Mono_Bit8, kModeMono, Film24);
BENCHMARK_CAPTURE(Samples, Mean_Bit8, kModeMean, Film8);
BENCHMARK_CAPTURE(Samples, Mean_Bit24, kModeMean, Film24);
BENCHMARK_CAPTURE(Samples, Mean_Bit32, kModeMean, Film32);
BENCHMARK_CAPTURE(Samples, Layers_Bit24, kModeLayers, Film24);
BENCHMARK_CAPTURE(Samples, Layers_Bit32, kModeLayers, Film32);

std::string BenchFolder() {
  const std::filesystem::path base =
      std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  const std::filesystem::path folder = base / ("vantelor-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  return folder.string();
}

enum class Writer { Pic, PicLayers, Fits, FitsLayers, PicAndFits };

// One frame's files written and committed over the last iteration's, as a run over an output folder
// that already holds them.
void Write(benchmark::State& state, Writer writer, int depth) {
  const std::string folder = BenchFolder();
  FrameState frame;
  frame.CurrentFramePath = folder + "/img0001.bmp";
  const bool layers = writer == Writer::PicLayers || writer == Writer::FitsLayers;
  const int mode = layers ? kModeLayers : kModeMean;
  frame.CurrentFrame.LoadFromMemory(Film24());
  frame.FrameWidth = kWidth;
  frame.FrameHeight = kHeight;
  WriterSettings settings;
  settings.ColourMode = mode;
  settings.FitsDepth = depth;
  const WriterContext context{frame, settings, [] { return CivilTime{2024, 3, 1, 21, 30, 0, 0}; }};
  FramePlan plan;
  plan.DateText = "2024-03-01";
  plan.TimeText = "21:30:00";
  const auto paths = [&](const char* extension) {
    if (!layers) return std::vector<std::string>{folder + "/i1" + extension};
    const auto three = LayerFilePaths(folder + "/i", "1", extension);
    return std::vector<std::string>(three.begin(), three.end());
  };
  if (writer != Writer::Fits && writer != Writer::FitsLayers) {
    plan.Outputs.push_back({"PIC", paths(kPicExtension),
                            [](const WriterContext& c, const FramePlan& p, const std::vector<std::string>& files) {
                              return std::make_unique<PicFiles>(c, p, files);
                            }});
  }
  if (writer != Writer::Pic && writer != Writer::PicLayers) {
    plan.Outputs.push_back({"FITS", paths(kFitsExtension),
                            [depth](const WriterContext& c, const FramePlan& p, const std::vector<std::string>& files) {
                              return std::make_unique<FitsFiles>(c, p, files, depth);
                            }});
  }
  FileWriters writers;
  for (auto _ : state) {
    PendingFrame pending = writers.Write(context, plan);
    for (PendingFiles& files : pending.Outputs) {
      if (files.Error) std::rethrow_exception(files.Error);
      for (std::size_t i = 0; i < files.Files.size(); ++i) writers.Commit(files, i, CommitMode::Replace);
    }
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  std::filesystem::remove_all(folder);
}
BENCHMARK_CAPTURE(Write, Pic, Writer::Pic, 8);
BENCHMARK_CAPTURE(Write, PicLayers, Writer::PicLayers, 8);
BENCHMARK_CAPTURE(Write, Fits8, Writer::Fits, 8);
BENCHMARK_CAPTURE(Write, Fits16, Writer::Fits, 16);
BENCHMARK_CAPTURE(Write, FitsLayers16, Writer::FitsLayers, 16);
BENCHMARK_CAPTURE(Write, PicAndFits16, Writer::PicAndFits, 16);

}  // namespace
}  // namespace vantelor

BENCHMARK_MAIN();
