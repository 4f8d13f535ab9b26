// The public BMP Suite in ../shared/bmpsuite (see its README): good files load with the format their
// header declares, questionable ones load or are refused, bad ones never do harm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/bitmap.h"
#include "platform/bmp_decoder.h"
#include "platform/errors.h"
#include "tests/support/alloc_tracker.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/posix_only.h"

namespace vantelor {
namespace {

namespace fs = std::filesystem;

// The suite is looked for beside the source tree, one level above the folder named by the build's
// VANTELOR_SOURCE_DIR.
fs::path SuiteFolder() { return fs::path(VANTELOR_SOURCE_DIR) / ".." / "shared" / "bmpsuite"; }

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would end the helper and let the test run on. It comes before any use of FilesIn, whose
// directory_iterator throws when the folder is missing. The probe looks at "g" alone.
#define REQUIRE_SUITE()                                                                                   \
  do {                                                                                                    \
    if (!fs::is_directory(SuiteFolder() / "g")) {                                                        \
      GTEST_SKIP() << "the BMP Suite is not at " << SuiteFolder().string() << "; these tests need it";  \
    }                                                                                                     \
  } while (false)

// The extension is compared by exact case, so a name ending in ".BMP" is passed over.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(SuiteFolder() / folder)) {
    if (e.is_regular_file() && e.path().extension() == ".bmp") names.push_back(e.path().filename().string());
  }
  // A directory iterator gives its entries in no particular order; sorting makes the order of
  // files, and of failures, the same in each run.
  std::sort(names.begin(), names.end());
  return names;
}

std::string PathOf(const std::string& folder, const std::string& name) {
  return (SuiteFolder() / folder / name).string();
}

// A refused file leaves here as the BitmapError of LoadFromFile, which fails a test that does not
// catch it.
Bitmap Load(const std::string& folder, const std::string& name) {
  Bitmap bitmap;
  bitmap.LoadFromFile(PathOf(folder, name));
  return bitmap;
}

// Row by row from y = 0, so pixel (x, y) stands at index y * width + x: in a picture 127 wide, (3,
// 2) is at 2 * 127 + 3 = 257. The comparison with ImageMagick relies on this order. The list does
// not carry the width, so equal lists alone do not prove equal shapes.
std::vector<Colour> Colours(const Bitmap& bitmap) {
  std::vector<Colour> colours;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) colours.push_back(bitmap.PixelColour(x, y));
  return colours;
}

// The default size is that of most suite pictures; an entry in the table names a size just where
// it differs.
struct Expected {
  FrameFormat Format;
  int Width = 127;
  int Height = 64;
};

const std::map<std::string, Expected>& GoodFiles() {
  using F = FrameFormat;
  // One static map is returned by reference, so the iterators that separate calls to GoodFiles()
  // give, from find() and end(), belong to the same map and may be compared.
  static const std::map<std::string, Expected> files = {
      {"pal1.bmp", {F::Bit1}},          {"pal1bg.bmp", {F::Bit1}},           {"pal1wb.bmp", {F::Bit1}},
      {"pal4.bmp", {F::Bit4}},          {"pal4gs.bmp", {F::Bit4}},           {"pal4rle.bmp", {F::Bit4}},
      {"pal8-0.bmp", {F::Bit8}},        {"pal8.bmp", {F::Bit8}},             {"pal8gs.bmp", {F::Bit8}},
      {"pal8nonsquare.bmp", {F::Bit8, 127, 32}},                             {"pal8os2.bmp", {F::Bit8}},
      {"pal8rle.bmp", {F::Bit8}},       {"pal8topdown.bmp", {F::Bit8}},      {"pal8v4.bmp", {F::Bit8}},
      {"pal8v5.bmp", {F::Bit8}},        {"pal8w124.bmp", {F::Bit8, 124, 61}},
      {"pal8w125.bmp", {F::Bit8, 125, 62}},                                  {"pal8w126.bmp", {F::Bit8, 126, 63}},
      {"rgb16-565.bmp", {F::Bit16}},    {"rgb16-565pal.bmp", {F::Bit16}},    {"rgb16.bmp", {F::Bit15}},
      // 5-5-5 in explicit bit fields: masks other than 5-6-5 make a custom picture.
      {"rgb16bfdef.bmp", {F::Custom}},  {"rgb24.bmp", {F::Bit24}},           {"rgb24pal.bmp", {F::Bit24}},
      {"rgb32.bmp", {F::Bit32}},        {"rgb32bf.bmp", {F::Custom}},        {"rgb32bfdef.bmp", {F::Custom}},
  };
  return files;
}

TEST(BmpSuiteTest, GoodFilesLoadWithTheFormatTheirHeaderDeclares) {
  REQUIRE_SUITE();
  const std::vector<std::string> names = FilesIn("g");
  // Together with the lookup below, which must find each name, equal counts also show that no file
  // of the table is missing from the folder.
  EXPECT_EQ(names.size(), GoodFiles().size());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const auto expected = GoodFiles().find(name);
    // An assertion and not an expectation, because the iterator is dereferenced below.
    ASSERT_NE(expected, GoodFiles().end()) << "a good file this test does not know";
    const Bitmap bitmap = Load("g", name);
    EXPECT_EQ(bitmap.Format(), expected->second.Format);
    EXPECT_EQ(bitmap.Width(), expected->second.Width);
    EXPECT_EQ(bitmap.Height(), expected->second.Height);
  }
}

TEST(BmpSuiteTest, GoodFilesOfOnePictureDecodeAlike) {
  REQUIRE_SUITE();
  // Each key is the reference for the files listed with it. Colours are compared, not formats, so
  // rgb32bf.bmp, a custom picture, can be held against the 24-bit rgb24.bmp.
  const std::map<std::string, std::vector<std::string>> groups = {
      {"pal8.bmp", {"pal8-0.bmp", "pal8os2.bmp", "pal8rle.bmp", "pal8topdown.bmp", "pal8v4.bmp", "pal8v5.bmp"}},
      {"pal4.bmp", {"pal4rle.bmp"}},
      {"rgb24.bmp", {"rgb24pal.bmp", "rgb32.bmp", "rgb32bf.bmp", "rgb32bfdef.bmp"}},
      {"rgb16.bmp", {"rgb16bfdef.bmp"}},
      {"rgb16-565.bmp", {"rgb16-565pal.bmp"}},
  };
  for (const auto& [reference, others] : groups) {
    const std::vector<Colour> want = Colours(Load("g", reference));
    for (const std::string& other : others) EXPECT_TRUE(Colours(Load("g", other)) == want) << other;
  }
  // The 8-bit files keep the file's indices, whatever their header or compression.
  const Bitmap pal8 = Load("g", "pal8.bmp");
  // This is stricter than comparing colours: two palette entries of the same colour would look
  // alike above, but their indices differ here.
  for (const char* other : {"pal8rle.bmp", "pal8topdown.bmp", "pal8v5.bmp", "pal8os2.bmp"}) {
    const Bitmap bitmap = Load("g", other);
    for (int y = 0; y < 64; ++y) {
      // At 8 bits a pixel is one byte, so 127 bytes cover the row; whatever a scan line may hold
      // past them is not part of the picture.
      const auto a = pal8.ScanLine(y).first(127);
      const auto b = bitmap.ScanLine(y).first(127);
      EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin())) << other << " row " << y;
    }
  }
}

TEST(BmpSuiteTest, SixteenBitMasks) {
  REQUIRE_SUITE();
  const Bitmap rgb565 = Load("g", "rgb16-565.bmp");
  // The masks are in the order red, green, blue with 5, 6 and 5 bits, and together they fill all
  // 16 bits.
  EXPECT_EQ(rgb565.Masks(), (std::array<std::uint32_t, 3>{0xF800, 0x07E0, 0x001F}));
  // rgb16bfdef.bmp declares the 5-5-5 masks of BI_RGB explicitly: decoded through them, it is rgb16.bmp.
  const Bitmap bfdef = Load("g", "rgb16bfdef.bmp");
  const Bitmap rgb555 = Load("g", "rgb16.bmp");
  EXPECT_EQ(bfdef.Format(), FrameFormat::Custom);
  EXPECT_TRUE(Colours(bfdef) == Colours(rgb555));
  // Top-left pixel of the suite's picture is not black, so the masks cannot all have been lost.
  EXPECT_NE(bfdef.PixelColour(0, 0), Colour{});
}

bool SuiteHasImageMagick() { return std::system("command -v convert >/dev/null 2>&1") == 0; }

TEST(BmpSuiteTest, GoodFilesMatchImageMagickPixelForPixel) {
  VANTELOR_POSIX_ONLY("ImageMagick runs on the build machine; the decoder is the same code on Windows");
  REQUIRE_SUITE();
  if (!SuiteHasImageMagick()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  // The process id in the name keeps test processes running at the same time from overwriting each
  // other's output.
  const std::string rgb =
      (fs::temp_directory_path() / ("vantelor_bmpsuite_" + std::to_string(::getpid()) + ".rgb")).string();
  for (const std::string& name : FilesIn("g")) {
    SCOPED_TRACE(name);
    // The rgb: output is bare samples without a header, three bytes a pixel at depth 8. The quotes
    // let the paths contain spaces.
    const std::string command = "convert '" + PathOf("g", name) + "' -depth 8 rgb:'" + rgb + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<std::uint8_t> reference = vantelor::testing::ReadFileBytes(rgb);
    const std::vector<Colour> ours = Colours(Load("g", name));
    // A 127 by 64 picture has 8128 pixels and so 24384 bytes. The loop below indexes the reference
    // by our pixel count, so it must not run when the sizes differ.
    ASSERT_EQ(reference.size(), 3 * ours.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
      ASSERT_EQ(ours[i], (Colour{reference[3 * i], reference[3 * i + 1], reference[3 * i + 2]})) << "pixel " << i;
    }
  }
  fs::remove(rgb);
}

// Loads every file of a folder; each must load or give the bitmap error, allocate in proportion to its
// size and, when it loads, give every pixel's colour and convert. Returns what happened per file.
std::map<std::string, std::string> LoadAll(const std::string& folder) {
  std::map<std::string, std::string> results;
  for (const std::string& name : FilesIn(folder)) {
    SCOPED_TRACE(folder + "/" + name);
    // The file's size sets the allocation limit below: a file of 100 bytes may ask for at most
    // 1024 * 100 + 65536 = 167936 bytes at once, however large a picture its header claims.
    const std::uintmax_t size = fs::file_size(SuiteFolder() / folder / name);
    std::string result;
    const std::size_t largest = vantelor::testing::LargestAllocationDuring([&] {
      try {
        Bitmap bitmap = Load(folder, name);
        result = "loaded";
        // The colours are thrown away; the call is there to read each pixel of a picture that may
        // come from a damaged file.
        Colours(bitmap);
        // The 8-bit conversion works on a copy so that the 32-bit one starts from the picture as
        // loaded.
        Bitmap copy = bitmap;
        copy.ConvertTo8Bit();
        bitmap.ConvertTo32Bit();
      } catch (const BitmapError& e) {
        result = e.what();
      }
    });
    // An exception other than BitmapError is not caught above and fails the test; a BitmapError
    // with another message fails here.
    EXPECT_TRUE(result == "loaded" || result == "Bitmap image is not valid") << result;
    // The whole file, its picture at four bytes a pixel for the conversion, and at most 256 RLE pixels a byte.
    EXPECT_LE(largest, 1024 * size + 65536);
    results[name] = result;
  }
  return results;
}

TEST(BmpSuiteTest, QuestionableFilesLoadOrAreRefused) {
  REQUIRE_SUITE();
  const std::map<std::string, std::string> results = LoadAll("q");
  // Without this an empty folder would reach the loops below with nothing to check.
  EXPECT_FALSE(results.empty());
  // JPEG or PNG inside a BMP, and RLE24, are refused.
  for (const char* name : {"rgb24jpeg.bmp", "rgb24png.bmp", "rgb24rle24.bmp"}) {
    // at() throws when the file is not in the folder, so a missing sample fails the test instead
    // of passing unnoticed.
    EXPECT_EQ(results.at(name), "Bitmap image is not valid") << name;
  }
  for (const auto& [name, result] : results) {
    if (result != "loaded") continue;
    // The file is loaded a second time because LoadAll hands back what happened, not the pictures.
    const Bitmap bitmap = Load("q", name);
    EXPECT_EQ(bitmap.Width(), 127) << name;
    EXPECT_EQ(bitmap.Height(), 64) << name;
  }
  // These four must load, since a refusal would throw out of the test. Layouts such as 2 bits a
  // pixel or 5-5-5-1 come out as custom pictures.
  EXPECT_EQ(Load("q", "pal2.bmp").Format(), FrameFormat::Custom);
  EXPECT_EQ(Load("q", "rgb32fakealpha.bmp").Format(), FrameFormat::Bit32);
  EXPECT_EQ(Load("q", "rgba32abf.bmp").Format(), FrameFormat::Custom);
  EXPECT_EQ(Load("q", "rgba16-5551.bmp").Format(), FrameFormat::Custom);
}

TEST(BmpSuiteTest, BadFilesAreRefusedOrHarmless) {
  REQUIRE_SUITE();
  const std::map<std::string, std::string> results = LoadAll("b");
  EXPECT_FALSE(results.empty());
  // These four must be refused; the other files of the folder may also load, within the limits
  // LoadAll checks.
  for (const char* name : {"reallybig.bmp", "badwidth.bmp", "badbitcount.bmp", "shortfile.bmp"}) {
    EXPECT_EQ(results.at(name), "Bitmap image is not valid") << name;
  }
}

// What a load of the file gives, or what refuses it: the check without pixels must say the same.
std::string Outcome(const std::function<BmpSummary()>& load) {
  // Success and failure both become text, so a single comparison covers size and format as well as
  // path, message and fault code.
  try {
    const BmpSummary summary = load();
    return std::to_string(summary.Width) + "x" + std::to_string(summary.Height) + " format " +
           std::to_string(static_cast<int>(summary.Format));
  } catch (const BitmapError& e) {
    return e.Path() + ": " + e.what() + " fault " + std::to_string(static_cast<int>(e.Fault()));
  }
}

TEST(BmpSuiteTest, ACheckWithoutPixelsSaysWhatALoadSaysOfEveryFile) {
  REQUIRE_SUITE();
  // One set of buffers serves all the files in turn, so anything left over from one file that
  // affected the next would show as a differing outcome.
  BitmapLoadBuffers buffers;
  for (const char* folder : {"g", "q", "b"}) {
    for (const std::string& name : FilesIn(folder)) {
      const std::string path = PathOf(folder, name);
      const std::string loaded = Outcome([&] {
        Bitmap bitmap;
        bitmap.LoadFromFile(path);
        return BmpSummary{bitmap.Width(), bitmap.Height(), bitmap.Format()};
      });
      EXPECT_EQ(Outcome([&] { return CheckBmpFile(path, buffers, {}); }), loaded) << folder << "/" << name;
    }
  }
}

TEST(BmpSuiteTest, AnIndexBeyondTheColourTableIsKeptAndBlack) {
  REQUIRE_SUITE();
  const Bitmap bitmap = Load("b", "pal8badindex.bmp");
  // The bytes of a scan line are palette indices at 8 bits a pixel, which the loop below takes for
  // granted.
  ASSERT_EQ(bitmap.Format(), FrameFormat::Bit8);
  const std::size_t entries = bitmap.Palette().size();
  int beyond = 0;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      // Indices count from 0, so the number of entries is itself the first index without a colour:
      // with 100 entries, 99 has one and 100 does not.
      if (bitmap.ScanLine(y)[x] < entries) continue;
      ++beyond;
      EXPECT_EQ(bitmap.PixelColour(x, y), Colour{}) << x << "," << y;
    }
  }
  // Had the load clamped the indices or filled the palette up to 256 entries, no pixel would lie
  // beyond it and the loop would have checked nothing.
  EXPECT_GT(beyond, 0);
}

}  // namespace
}  // namespace vantelor
