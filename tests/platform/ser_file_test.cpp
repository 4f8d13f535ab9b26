/*
 * Builds small SER films in memory, writes them to a temporary folder and checks what SerFile
 * makes of them: samples, stamps, header fields, error texts and salvage notes. Spec and With
 * describe a film, EncodeSer turns it into bytes, Write stores them, and FrameSamples flattens a
 * frame read back so that it compares directly with the samples described. The damage tests alter
 * the encoded bytes between those steps. Later tests cover allocation, threads, file times and
 * conversion to a Bitmap, and the last ones exchange files with Siril.
 */
#include "platform/ser_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/bmp_decoder.h"
#include "platform/errors.h"
#include "tests/support/alloc_tracker.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/file_times.h"
#include "tests/support/run_command.h"
#include "tests/support/ser_bytes.h"
#include "tests/support/siril_ser.h"
#include "tests/support/temp_dir.h"
#include "tests/support/posix_only.h"

namespace vantelor {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Samples = std::vector<std::uint16_t>;
using testing::EncodeSer;
using testing::SerSpec;

// Counted in ticks of 100 ns, so 10'000'000 is one second; the offsets added to it below are in
// the same unit.
constexpr std::int64_t kSerFileT0 = 638'000'000'000'000'000;  // 2022-09-28 22:13:20 UTC

// Every sample of frame k as the reader gives it, rows top first, planes as stored.
Samples FrameSamples(const SerFile& file, std::int32_t k) {
  // 8-bit samples are widened to 16 bits, so one comparison serves both storage widths. Planes
  // aren't reordered: a BGR frame gives blue first, as its spec lists it.
  SerFrame frame;
  file.ReadFrame(k, frame);
  Samples all;
  for (std::int32_t y = 0; y < frame.Height(); ++y) {
    if (frame.IsWide()) {
      for (std::uint16_t v : frame.Row16(y)) all.push_back(v);
    } else {
      for (std::uint8_t v : frame.Row8(y)) all.push_back(v);
    }
  }
  return all;
}

// GoogleTest makes a new fixture for each test, so tests don't share a folder.
class SerFileTest : public ::testing::Test {
 protected:
  // Calls with the same name reuse one path. The loops below count on this: the bytes of the case
  // before are replaced, and the SerFile on them has already been closed.
  std::string Write(const Bytes& bytes, const std::string& name = "film.ser") {
    const std::string path = dir_ / name;
    testing::WriteFileBytes(path, bytes);
    return path;
  }
  testing::TempDir dir_;
};

// Stamps needs one entry per frame of Spec, because the test indexes it by frame; nullopt means
// that the frame has no time. An empty Pattern means no colour filter mosaic.
struct SerReadCase {
  const char* Name;
  SerSpec Spec;
  std::vector<std::optional<std::int64_t>> Stamps;
  const char* Pattern = "";
};

// GoogleTest finds this by argument lookup and prints the case name in failures, rather than the
// raw bytes of the struct.
void PrintTo(const SerReadCase& c, std::ostream* os) { *os << c.Name; }

// Each inner list is one frame, rows from the top and the planes of a pixel side by side: a 2 x 1
// RGB frame needs 6 samples. Fields not set here keep the defaults of SerSpec.
SerSpec Spec(std::int32_t colorId, std::int32_t depth, std::int32_t width, std::int32_t height,
             std::vector<Samples> frames) {
  SerSpec s;
  s.ColorId = colorId;
  s.Depth = depth;
  s.Width = width;
  s.Height = height;
  s.Frames = std::move(frames);
  return s;
}

// Works on its own copy and returns it, so a spec can be adjusted in the middle of an initialiser
// list.
SerSpec With(SerSpec s, const std::function<void(SerSpec&)>& change) {
  change(s);
  return s;
}

const std::vector<SerReadCase>& ReadCases() {
  // The 16-bit cases pair flag 0 with little-endian samples and flag 1 with big-endian ones, the
  // reverse of what the field's name suggests. 0x0102 reveals a wrong choice, as it would read
  // back as 0x0201. In the short tail case two frames need 16 bytes of stamps and 8 follow, so
  // neither frame gets one.
  static const std::vector<SerReadCase> cases = {
      {"mono8_with_trailer",
       With(Spec(0, 8, 3, 2, {{1, 2, 3, 253, 254, 255}, {9, 8, 7, 0, 128, 64}}), [](SerSpec& s) { s.Trailer = {kSerFileT0, kSerFileT0 + 333'333}; }),
       {kSerFileT0, kSerFileT0 + 333'333}},
      {"mono8_without_trailer", Spec(0, 8, 3, 1, {{10, 20, 30}, {40, 50, 60}}), {std::nullopt, std::nullopt}},
      {"mono16_flag_0_little_endian_samples",
       With(Spec(0, 16, 2, 2, {{0x0102, 0xFFFE, 258, 0}}), [](SerSpec& s) { s.LittleEndian = 0; s.Trailer = {kSerFileT0}; }),
       {kSerFileT0}},
      {"mono16_flag_1_big_endian_samples",
       With(Spec(0, 16, 2, 2, {{0x0102, 0xFFFE, 258, 0}}), [](SerSpec& s) { s.LittleEndian = 1; s.BigEndianSamples = true; }),
       {std::nullopt}},
      {"mono12", Spec(0, 12, 3, 1, {{4095, 2048, 1}}), {std::nullopt}},
      {"rgb8", Spec(100, 8, 2, 1, {{255, 0, 1, 10, 20, 30}}), {std::nullopt}},
      {"bgr8", Spec(101, 8, 1, 2, {{1, 2, 3, 4, 5, 6}}), {std::nullopt}},
      {"rgb16_big_endian",
       With(Spec(100, 14, 1, 1, {{16383, 256, 7}}), [](SerSpec& s) { s.LittleEndian = 1; s.BigEndianSamples = true; }),
       {std::nullopt}},
      {"bayer_grbg8", Spec(9, 8, 2, 2, {{1, 2, 3, 4}}), {std::nullopt}, "GRBG"},
      {"bayer_bggr16", Spec(11, 16, 2, 1, {{60000, 5}}), {std::nullopt}, "BGGR"},
      // Writers leave unknown times at 0: no stamp for that frame, the others kept.
      {"zero_stamp",
       With(Spec(0, 8, 1, 1, {{1}, {2}}), [](SerSpec& s) { s.Trailer = {0, kSerFileT0}; }),
       {std::nullopt, kSerFileT0}},
      // Bytes after the frames too few for a trailer are not one.
      {"short_tail_is_no_trailer",
       With(Spec(0, 8, 1, 1, {{1}, {2}}), [](SerSpec& s) { s.Trailer = {kSerFileT0}; }),
       {std::nullopt, std::nullopt}},
  };
  return cases;
}

// Joins the file-writing helpers of the fixture with the parameter, so each layout runs as a test
// of its own.
class SerFileReadTest : public SerFileTest, public ::testing::WithParamInterface<SerReadCase> {};

TEST_P(SerFileReadTest, GivesTheSamplesAndStampsAsStored) {
  const SerReadCase& c = GetParam();
  SerSpec spec = c.Spec;
  // Instrument stays unset on purpose: the empty field between two filled ones shows a reader that
  // takes text from its neighbour.
  spec.Observer = "Anne";
  spec.Telescope = "C8";
  // One hour before the UTC field (3600 s of 10'000'000 ticks), so swapping the two times would be
  // noticed.
  spec.DateTime = kSerFileT0 - 36'000'000'000;
  spec.DateTimeUtc = kSerFileT0;
  SerFile file(Write(EncodeSer(spec)));

  const SerHeader& h = file.Header();
  EXPECT_EQ(static_cast<int>(h.Colour), spec.ColorId);
  EXPECT_EQ(h.Width, spec.Width);
  EXPECT_EQ(h.Height, spec.Height);
  EXPECT_EQ(h.PixelDepthPerPlane, spec.Depth);
  EXPECT_EQ(h.Observer, "Anne");
  EXPECT_EQ(h.Instrument, "");
  EXPECT_EQ(h.Telescope, "C8");
  EXPECT_EQ(h.DateTime, spec.DateTime);
  EXPECT_EQ(h.DateTimeUtc, kSerFileT0);
  EXPECT_EQ(file.BayerPattern(), c.Pattern);
  // An assertion that stops the test, because the loop uses the count to index the expected frames
  // and stamps.
  ASSERT_EQ(file.FrameCount(), static_cast<std::int32_t>(spec.Frames.size()));
  for (std::int32_t k = 0; k < file.FrameCount(); ++k) {
    EXPECT_EQ(FrameSamples(file, k), spec.Frames[static_cast<std::size_t>(k)]) << "frame " << k;
    EXPECT_EQ(file.FrameStamp(k), c.Stamps[static_cast<std::size_t>(k)]) << "frame " << k;
  }
}

// GoogleTest allows only letters, digits and underscores in these names and wants them unique,
// which new cases must respect.
INSTANTIATE_TEST_SUITE_P(Layouts, SerFileReadTest, ::testing::ValuesIn(ReadCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(SerHeaderTest, EveryColorIdHasItsPlanesAndPattern) {
  struct Case {
    std::int32_t Id;
    int Planes;
    const char* Pattern;
  };
  const Case cases[] = {{0, 1, ""},      {8, 1, "RGGB"},  {9, 1, "GRBG"},  {10, 1, "GBRG"},
                        {11, 1, "BGGR"}, {16, 1, "CYYM"}, {17, 1, "YCMY"}, {18, 1, "YMCY"},
                        {19, 1, "MYYC"}, {100, 3, ""},    {101, 3, ""}};
  for (const Case& c : cases) {
    // Checked before the casts below, so that SerPlanes and SerBayerPattern are asked only about
    // known values.
    ASSERT_TRUE(IsKnownSerColour(c.Id)) << c.Id;
    EXPECT_EQ(SerPlanes(static_cast<SerColour>(c.Id)), c.Planes) << c.Id;
    EXPECT_EQ(SerBayerPattern(static_cast<SerColour>(c.Id)), c.Pattern) << c.Id;
  }
  // Values just outside the known groups and in the gaps between them, so a plain range check from
  // 0 to 101 would fail here.
  for (std::int32_t id : {-1, 1, 7, 12, 15, 20, 99, 102}) EXPECT_FALSE(IsKnownSerColour(id)) << id;
}

// A damaged file is refused when it is opened, with its reason.
struct DamagedCase {
  // Damage changes a copy of the valid bytes in place; Message is the whole text of the expected
  // error, not a part of it.
  const char* Name;
  std::function<void(Bytes&)> Damage;
  const char* Message;
};

// A negative value is written as its two's complement bit pattern: -2 becomes FE FF FF FF.
void PatchI32(Bytes& b, std::size_t at, std::int32_t v) { testing::PatchLe32(b, at, static_cast<std::uint32_t>(v)); }

TEST_F(SerFileTest, RefusesDamagedFiles) {
  // A valid 2 x 2 mono film of two frames, then one damage each.
  const Bytes valid = EncodeSer(Spec(0, 8, 2, 2, {{1, 2, 3, 4}, {5, 6, 7, 8}}));
  // The patched offsets are 18 for the colour, 26 and 30 for width and height, 34 for the depth
  // and 38 for the frame count. The valid film has 178 + 2 * 4 = 186 bytes, so without its last
  // byte 7 / 4 leaves one whole frame. 65536 x 65536 is 2^32 bytes, which 32-bit arithmetic would
  // turn into 0. 65536 x 16384 is exactly 1 GiB: it passes the size limit and is refused because
  // the 8 bytes present hold no such frame.
  const std::vector<DamagedCase> cases = {
      {"empty", [](Bytes& b) { b.clear(); }, "Fichier SER non valide : en-tête incomplet (178 octets attendus)"},
      {"short header", [](Bytes& b) { b.resize(177); }, "Fichier SER non valide : en-tête incomplet (178 octets attendus)"},
      {"file id", [](Bytes& b) { b[0] = 'X'; }, "Fichier SER non valide : l'en-tête ne commence pas par LUCAM-RECORDER"},
      {"colour 7", [](Bytes& b) { PatchI32(b, 18, 7); }, "Fichier SER non valide : codage des couleurs 7 inconnu"},
      {"colour 102", [](Bytes& b) { PatchI32(b, 18, 102); }, "Fichier SER non valide : codage des couleurs 102 inconnu"},
      {"depth 0", [](Bytes& b) { PatchI32(b, 34, 0); }, "Fichier SER non valide : profondeur de 0 bits par plan (de 1 à 16 attendue)"},
      {"depth 17", [](Bytes& b) { PatchI32(b, 34, 17); }, "Fichier SER non valide : profondeur de 17 bits par plan (de 1 à 16 attendue)"},
      {"width 0", [](Bytes& b) { PatchI32(b, 26, 0); }, "Fichier SER non valide : taille d'image 0 x 2 hors des limites (de 1 à 65536)"},
      {"height -2", [](Bytes& b) { PatchI32(b, 30, -2); }, "Fichier SER non valide : taille d'image 2 x -2 hors des limites (de 1 à 65536)"},
      {"width absurd", [](Bytes& b) { PatchI32(b, 26, 65537); }, "Fichier SER non valide : taille d'image 65537 x 2 hors des limites (de 1 à 65536)"},
      {"frame above 1 GiB",
       [](Bytes& b) { PatchI32(b, 26, 65536); PatchI32(b, 30, 65536); },
       "Fichier SER non valide : image de 4294967296 octets, trop grande"},
      {"count 0", [](Bytes& b) { PatchI32(b, 38, 0); }, "Fichier SER non valide : nombre d'images 0 annoncé"},
      {"count -3", [](Bytes& b) { PatchI32(b, 38, -3); }, "Fichier SER non valide : nombre d'images -3 annoncé"},
      {"count above the frames", [](Bytes& b) { PatchI32(b, 38, 3); },
       "Fichier SER non valide : 3 images annoncées, le fichier n'en contient que 2"},
      {"count at the int32 limit", [](Bytes& b) { PatchI32(b, 38, 2147483647); },
       "Fichier SER non valide : 2147483647 images annoncées, le fichier n'en contient que 2"},
      {"last frame cut", [](Bytes& b) { b.pop_back(); },
       "Fichier SER non valide : 2 images annoncées, le fichier n'en contient que 1"},
      {"1 GiB frame claimed by a small file", [](Bytes& b) { PatchI32(b, 26, 65536); PatchI32(b, 30, 16384); },
       "Fichier SER non valide : 2 images annoncées, le fichier n'en contient que 0"},
  };
  for (const DamagedCase& c : cases) {
    // A new copy for each case, so damages don't add up.
    Bytes bytes = valid;
    c.Damage(bytes);
    const std::string path = Write(bytes);
    std::string message;
    std::string named;
    // Refused before anything the size of a frame is allocated, whatever the header claims.
    const std::size_t largest = testing::LargestAllocationDuring([&] {
      try {
        SerFile file(path);
      } catch (const SerError& e) {
        message = e.what();
        named = e.Path();
      }
    });
    EXPECT_EQ(message, c.Message) << c.Name;
    EXPECT_EQ(named, path) << c.Name;
    // 4096 bytes leaves room for the path, the header and the message, but not for a buffer sized
    // by a damaged header.
    EXPECT_LT(largest, 4096u) << c.Name;
  }
}

// A damaged file salvaged gives exactly the frames of the intact file before the damage, and says so.
struct SalvageCase {
  // Size and Count are applied to the intact file in that order; the remaining fields are what the
  // salvaged file must give. A null Note means that even salvage must refuse the file, an empty
  // one that there is nothing to report.
  const char* Name;
  std::size_t Size;         // bytes kept of the intact file
  std::int32_t Count;       // the header's FrameCount, -1 for the intact one
  std::int32_t Frames;      // frames read
  bool Stamps;              // whether the trailer is read
  const char* Note;
};

TEST_F(SerFileTest, SalvagesTheWholeFramesOfADamagedFile) {
  // Five 3 x 2 frames of 6 bytes and a trailer of 40 bytes, longer than a frame: a lost count cannot
  // take the trailer for frames.
  SerSpec spec = Spec(0, 8, 3, 2, {});
  // The frames are filled with 1, 11, 21, 31 and 41, so a frame read from the wrong offset can't
  // pass for another.
  for (int k = 0; k < 5; ++k) {
    spec.Frames.emplace_back(6, static_cast<std::uint16_t>(10 * k + 1));
    spec.Trailer.push_back(kSerFileT0 + k * 1'000'000);
  }
  const Bytes intact = EncodeSer(spec);
  // Header, frames and trailer; the sizes in the table are offsets into this layout, and a change
  // in the encoder would make them meaningless.
  ASSERT_EQ(intact.size(), 178u + 30 + 40);
  // With the intact count, whole frames are counted from the bytes left: a cut at 178 + 15 keeps
  // 15 / 6 = 2 frames. With a lost count the 70 bytes after the header are exactly 5 * (6 + 8),
  // five frames with their stamps, whereas 70 / 6 leaves a remainder. 20 bytes aren't a multiple
  // of 14, so that case gives 20 / 6 = 3 frames and no trailer.
  const std::vector<SalvageCase> cases = {
      {"cut in frame 1", 178 + 5, -1, 0, false, nullptr},
      {"cut after frame 1", 178 + 6, -1, 1, false, "l'en-tête annonce 5 images ; le fichier en contient 1"},
      {"cut in frame 2", 178 + 7, -1, 1, false, "l'en-tête annonce 5 images ; le fichier en contient 1"},
      {"cut at the end of frame 2", 178 + 11, -1, 1, false, "l'en-tête annonce 5 images ; le fichier en contient 1"},
      {"cut after frame 2", 178 + 12, -1, 2, false, "l'en-tête annonce 5 images ; le fichier en contient 2"},
      {"cut in frame 3", 178 + 15, -1, 2, false, "l'en-tête annonce 5 images ; le fichier en contient 2"},
      {"cut after frame 4", 178 + 24, -1, 4, false, "l'en-tête annonce 5 images ; le fichier en contient 4"},
      {"cut in frame 5", 178 + 29, -1, 4, false, "l'en-tête annonce 5 images ; le fichier en contient 4"},
      {"cut one byte into the trailer", 178 + 31, -1, 5, false,
       "l'en-tête annonce 5 images ; le fichier les contient, suivies de 1 octets qui ne sont pas leurs horodatages"},
      {"cut in the last stamp", 178 + 69, -1, 5, false,
       "l'en-tête annonce 5 images ; le fichier les contient, suivies de 39 octets qui ne sont pas leurs horodatages"},
      {"cut before the last stamp", 178 + 62, -1, 5, false,
       "l'en-tête annonce 5 images ; le fichier les contient, suivies de 32 octets qui ne sont pas leurs horodatages"},
      // A lost count: the frames and their trailer, found by the size they fill exactly.
      {"count 0", intact.size(), 0, 5, true, "l'en-tête annonce 0 images ; le fichier en contient 5"},
      {"count -7", intact.size(), -7, 5, true, "l'en-tête annonce -7 images ; le fichier en contient 5"},
      {"count 0, cut in frame 4", 178 + 20, 0, 3, false, "l'en-tête annonce 0 images ; le fichier en contient 3"},
      {"count too large", 178 + 24, 6, 4, false, "l'en-tête annonce 6 images ; le fichier en contient 4"},
      {"count far too large", intact.size(), 2147483647, 5, true,
       "l'en-tête annonce 2147483647 images ; le fichier en contient 5"},
      // Whole files need no salvage.
      {"intact", intact.size(), -1, 5, true, ""},
      {"trailer lost whole", 178 + 30, -1, 5, false, ""},
  };
  for (const SalvageCase& c : cases) {
    Bytes bytes(intact.begin(), intact.begin() + static_cast<std::ptrdiff_t>(c.Size));
    // -1 stands for leaving the header alone, so a count of -1 itself can't be tested through this
    // table.
    if (c.Count != -1) PatchI32(bytes, 38, c.Count);
    const std::string path = Write(bytes, "cut.ser");
    // The expected text below names 5 images, so a case with a null Note must keep the intact
    // count.
    if (c.Note == nullptr) {
      try {
        SerFile file(path, SerDamage::Salvage);
        ADD_FAILURE() << c.Name << ": opened";
      } catch (const SerError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Fichier SER non valide : l'en-tête annonce 5 images ; le fichier n'en contient aucune entière")
            << c.Name;
      }
      continue;
    }
    const SerFile file(path, SerDamage::Salvage);
    EXPECT_EQ(file.SalvageNote(), c.Note) << c.Name;
    ASSERT_EQ(file.FrameCount(), c.Frames) << c.Name;
    EXPECT_EQ(file.HasTrailer(), c.Stamps) << c.Name;
    for (std::int32_t k = 0; k < c.Frames; ++k) {
      EXPECT_EQ(FrameSamples(file, k), spec.Frames[static_cast<std::size_t>(k)]) << c.Name << " frame " << k;
      // Without a trailer each frame must report no time, even where part of the stamps is still
      // in the file.
      EXPECT_EQ(file.FrameStamp(k), c.Stamps ? std::optional<SerTicks>(spec.Trailer[static_cast<std::size_t>(k)])
                                             : std::nullopt)
          << c.Name << " frame " << k;
    }
    SerFrame past;
    // The first index past the salvaged frames: a partly present frame is out of range, not a
    // short read.
    EXPECT_THROW(file.ReadFrame(c.Frames, past), RangeError) << c.Name;
    // The file is read, never repaired.
    EXPECT_EQ(testing::ReadFileBytes(path), bytes) << c.Name;
  }
}

// With a lost count, bytes after the frames are a trailer only when they fill it exactly and, where
// they could be frames too, hold times; else they are frames.
TEST_F(SerFileTest, ALostCountTakesATrailerOnlyWhenItIsOne) {
  SerSpec spec = Spec(0, 8, 1, 1, {{1}, {2}, {3}, {4}});
  // Overrides the count in the header while the four frames are still written.
  spec.FrameCount = 0;
  // 4 frames of 1 byte and 32 bytes after them: 36 frames, or 4 frames and their stamps.
  spec.Trailer = {kSerFileT0, kSerFileT0 + 1, kSerFileT0 + 2, kSerFileT0 + 3};
  const SerFile stamped(Write(EncodeSer(spec), "stamped.ser"), SerDamage::Salvage);
  // 36 bytes fit both readings, 36 * 1 and 4 * (1 + 8). The stamps are plausible times, which
  // decides for the trailer.
  EXPECT_EQ(stamped.FrameCount(), 4);
  EXPECT_EQ(stamped.FrameStamp(3), kSerFileT0 + 3);
  spec.Trailer = {0, 0, 0, 0};
  const SerFile zeros(Write(EncodeSer(spec), "zeros.ser"), SerDamage::Salvage);
  // Zeros are no times, so the same 36 bytes are now all taken for frames, the 32 zero bytes
  // included.
  EXPECT_EQ(zeros.FrameCount(), 36);
  EXPECT_FALSE(zeros.HasTrailer());
  EXPECT_EQ(zeros.SalvageNote(), "l'en-tête annonce 0 images ; le fichier en contient 36");
}

TEST_F(SerFileTest, AFileThatCannotBeReadIsNamed) {
  const std::string missing = dir_ / "missing.ser";
  // The folder is there because POSIX lets a directory be opened for reading; it must be refused
  // with the same message as a missing file.
  for (const std::string& path : {missing, dir_.Str()}) {
    try {
      SerFile file(path);
      ADD_FAILURE() << path << " was opened";
    } catch (const SerError& e) {
      EXPECT_EQ(std::string(e.what()), "Impossible d'ouvrir le fichier SER " + path);
    }
  }
}

TEST_F(SerFileTest, ReadingAFrameAllocatesOneFrameAtMost) {
  // 40 x 30 pixels of three 16-bit planes are 7200 bytes a frame, large enough for a reallocation
  // to stand out.
  SerSpec spec = Spec(100, 16, 40, 30, {});
  for (int k = 0; k < 5; ++k) spec.Frames.emplace_back(40 * 30 * 3, static_cast<std::uint16_t>(k));
  SerFile file(Write(EncodeSer(spec)));
  SerFrame frame;
  // The first read gives the frame its storage and has to stay outside the measured span.
  file.ReadFrame(0, frame);
  // Once the frame's storage is there, later frames reuse it.
  const std::size_t largest = testing::LargestAllocationDuring([&] {
    for (std::int32_t k = 1; k < file.FrameCount(); ++k) file.ReadFrame(k, frame);
  });
  // Zero also rules out a temporary buffer inside ReadFrame, not just growth of the frame.
  EXPECT_EQ(largest, 0u);
  // The last sample of the last row (40 * 3 - 1 = 119) holds 4, the fill of the last frame, so the
  // reuse didn't leave old data behind.
  EXPECT_EQ(frame.Row16(29)[119], 4);
}

// Workers of a run read frames of one file at once, each into its own frame.
TEST_F(SerFileTest, ThreadsReadFramesAtOnce) {
  SerSpec spec = Spec(0, 16, 8, 8, {});
  for (int k = 0; k < 40; ++k) spec.Frames.emplace_back(64, static_cast<std::uint16_t>(1000 + k));
  // Const, so the threads share it through const calls alone.
  const SerFile file(Write(EncodeSer(spec)));
  // One counter per worker: each thread writes to its own element, so no lock is needed, and the
  // check is left to the main thread.
  std::vector<int> wrong(4, 0);
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w) {
    workers.emplace_back([&, w] {
      SerFrame frame;
      for (int pass = 0; pass < 20; ++pass) {
        // Starts at a different frame for each worker and pass, then wraps round all 40: worker 3
        // in pass 19 starts at 22. The threads thus read different offsets at the same time, and a
        // shared file position would mix up their frames.
        for (std::int32_t k = (w + pass) % 40, n = 0; n < 40; ++n, k = (k + 1) % 40) {
          file.ReadFrame(k, frame);
          for (std::int32_t y = 0; y < 8; ++y) {
            for (std::uint16_t v : frame.Row16(y)) wrong[static_cast<std::size_t>(w)] += v != 1000 + k ? 1 : 0;
          }
        }
      }
    });
  }
  // The workers hold references to file and wrong, so they must end before the counters are read
  // and before the test returns.
  for (std::thread& t : workers) t.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST_F(SerFileTest, AFileCutAfterOpeningFailsTheRead) {
  const std::string path = Write(EncodeSer(Spec(0, 8, 4, 4, {Samples(16, 1), Samples(16, 2)})));
  SerFile file(path);
  // Cut after opening, when the size has already been checked against the header. Frame 0 stays
  // whole and 5 of the 16 bytes of frame 1 are left.
  std::filesystem::resize_file(path, 178 + 16 + 5);
  SerFrame frame;
  file.ReadFrame(0, frame);
  try {
    file.ReadFrame(1, frame);
    ADD_FAILURE() << "read a frame past the end";
  } catch (const IoError& e) {
    // Failing here is a matter of reading, not of format, hence IoError rather than SerError; it
    // still names the file.
    EXPECT_EQ(std::string(e.what()), "Read beyond end of file");
    EXPECT_EQ(e.Path(), path);
  }
}

TEST_F(SerFileTest, IndexesAndRowsOutOfRangeAreRangeErrors) {
  SerFile file(Write(EncodeSer(Spec(0, 8, 2, 1, {{1, 2}}))));
  SerFrame frame;
  EXPECT_THROW(file.ReadFrame(1, frame), RangeError);
  EXPECT_THROW(file.ReadFrame(-1, frame), RangeError);
  EXPECT_THROW(file.FrameStamp(1), RangeError);
  // A valid read comes first, so the row checks below fail for their own reasons: row 1 is past a
  // height of 1, and Row16 asks an 8-bit frame for wide samples.
  file.ReadFrame(0, frame);
  EXPECT_THROW(frame.Row8(1), RangeError);
  EXPECT_THROW(frame.Row16(0), RangeError);
}

// The last nanosecond a file time can hold within the 100 ns tick that starts at .1234567 s.
constexpr std::int64_t kNanosInTheTick = 123'456'700 + 100 - testing::kFileTimeStepNanos;

TEST_F(SerFileTest, GivesTheFilesLastWriteTime) {
  const std::string path = Write(EncodeSer(Spec(0, 8, 1, 1, {{1}})));
  // 2021-03-04 05:06:07.1234567, and on POSIX 99 ns more: the finest step each system keeps.
  testing::SetLastWriteTime(PathFromUtf8(path), 1'614'834'367, kNanosInTheTick);
  // The expected value is whole seconds in nanoseconds plus the fraction, so a reader that rounds
  // to seconds, or on POSIX to 100 ns, fails.
  EXPECT_EQ(SerFile(path).ModifiedUnixNanoseconds(), 1'614'834'367'000'000'000 + kNanosInTheTick);
}

// A frame's time is its stamp; a frame without one takes the file's last-write time.
TEST_F(SerFileTest, FrameTimesFallBackOnTheFilesTime) {
  SerSpec spec = Spec(0, 8, 1, 1, {{1}, {2}});
  // The second stamp is 0, an unknown time, so one file holds both a frame with a time and a frame
  // that needs the fallback.
  spec.Trailer = {kSerFileT0, 0};
  const std::string withTrailer = Write(EncodeSer(spec), "stamped.ser");
  spec.Trailer.clear();
  const std::string without = Write(EncodeSer(spec), "plain.ser");
  // Nanoseconds within a SER tick are dropped.
  testing::SetLastWriteTime(PathFromUtf8(withTrailer), 1'614'834'367, kNanosInTheTick);
  // The times are set after both files are written, since writing would change them again, and
  // before they are opened below.
  testing::SetLastWriteTime(PathFromUtf8(without), 1'614'834'367, kNanosInTheTick);
  // Milliseconds are the finest part SerTicksFromCivil is given here, so the remaining 0.4567 ms
  // is added as 4'567 ticks.
  const SerTicks fileTime = SerTicksFromCivil({2021, 3, 4, 5, 6, 7, 123}) + 4'567;
  const SerFile stamped(withTrailer), plain(without);
  EXPECT_EQ(SerFrameUtc(stamped, 0), kSerFileT0);
  EXPECT_EQ(SerFrameUtc(stamped, 1), fileTime);
  EXPECT_EQ(SerFrameUtc(plain, 0), fileTime);
  EXPECT_EQ(SerFrameUtc(plain, 1), fileTime);
}

TEST(SerFrameTest, TopEightBitsOfTheDepth) {
  struct Case {
    std::uint16_t Value;
    int Depth;
    int Expected;
  };
  // The cases ask for a shift that rounds down: at 12 bits 4080 >> 4 is 255, 4079 >> 4 is 254 and
  // 15 >> 4 is 0. 65535 at 12 bits would shift to 4095, which must be limited and not wrap when
  // stored in a byte.
  const Case cases[] = {{255, 8, 255},   {4095, 12, 255}, {4094, 12, 255}, {4080, 12, 255}, {4079, 12, 254},
                        {16, 12, 1},     {15, 12, 0},     {65535, 16, 255}, {256, 16, 1},   {511, 9, 255},
                        {2, 9, 1},       {65535, 12, 255}};  // a sample above its depth is held at 255
  for (const Case& c : cases) EXPECT_EQ(TopEightBits(c.Value, c.Depth), c.Expected) << c.Value << " at " << c.Depth;
}

// The picture of an 8-bit frame holds the bytes a 24-bit BMP of the same pixels decodes to.
TEST_F(SerFileTest, EightBitFramesBecomeTheBitmapOfA24BitBmp) {
  // Spec holds the stored samples and Pixel the colour expected at column x and row y, counted
  // from the top.
  struct Case {
    const char* Name;
    SerSpec Spec;
    std::function<Colour(int, int)> Pixel;
  };
  // Colour takes red, green and blue in that order, so the stored BGR triple 1, 2, 3 is expected
  // as {3, 2, 1}. Mosaic frames aren't interpolated: each sample becomes a grey pixel. At 12 bits,
  // 4095 and 16 become 255 and 1, as in the test above.
  const std::vector<Case> cases = {
      {"mono", Spec(0, 8, 3, 2, {{0, 1, 2, 253, 254, 255}}),
       [](int x, int y) { const auto v = static_cast<std::uint8_t>(y == 0 ? x : 253 + x); return Colour{v, v, v}; }},
      {"bayer as grey", Spec(8, 8, 2, 1, {{7, 200}}),
       [](int x, int) { const auto v = static_cast<std::uint8_t>(x == 0 ? 7 : 200); return Colour{v, v, v}; }},
      {"rgb", Spec(100, 8, 2, 2, {{255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30}}),
       [](int x, int y) {
         const Colour c[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}};
         return c[2 * y + x];
       }},
      {"bgr", Spec(101, 8, 2, 1, {{1, 2, 3, 40, 50, 60}}),
       [](int x, int) { return x == 0 ? Colour{3, 2, 1} : Colour{60, 50, 40}; }},
      {"mono 12 bits by its top bits", Spec(0, 12, 2, 1, {{4095, 16}}),
       [](int x, int) { const auto v = static_cast<std::uint8_t>(x == 0 ? 255 : 1); return Colour{v, v, v}; }},
  };
  for (const Case& c : cases) {
    SerFile file(Write(EncodeSer(c.Spec), std::string(c.Name) + ".ser"));
    SerFrame frame;
    file.ReadFrame(0, frame);
    Bitmap picture;
    SerFrameToBitmap(frame, picture);
    // The expected picture goes through the BMP decoder rather than being written out by hand,
    // which ties both sources to one row order and byte layout.
    const Bitmap bmp = DecodeBmp(testing::EncodeBmp24(c.Spec.Width, c.Spec.Height, c.Pixel));
    // Format and size must agree before the rows are compared, as the loop takes its limits from
    // bmp and uses them on picture.
    ASSERT_EQ(picture.Format(), FrameFormat::Bit24) << c.Name;
    ASSERT_EQ(picture.Width(), bmp.Width()) << c.Name;
    ASSERT_EQ(picture.Height(), bmp.Height()) << c.Name;
    for (std::int32_t y = 0; y < bmp.Height(); ++y) {
      // The scan lines are copied into vectors so that GoogleTest can compare them by content and
      // print the bytes that differ.
      const auto a = picture.ScanLine(y), b = bmp.ScanLine(y);
      EXPECT_EQ(Bytes(a.begin(), a.end()), Bytes(b.begin(), b.end())) << c.Name << " row " << y;
    }
  }
}

// The fuzz target's kept inputs (its seeds and any crash it once found) open and read whole, or are
// refused with a SerError, in the ordinary and the sanitizer builds alike.
TEST(SerFuzzRegressionTest, KeptInputsReadOrAreRefused) {
  const std::filesystem::path folder = std::filesystem::path(VANTELOR_SOURCE_DIR) / "tests" / "fuzz_regressions" / "ser";
  // Stops here if the folder is gone, because the iterator below would throw.
  ASSERT_TRUE(std::filesystem::is_directory(folder));
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    auto readWhole = [&] {
      // Salvaged, a file that opens reads whole as well.
      const SerFile salvaged(entry.path().string(), SerDamage::Salvage);
      SerFrame salvagedFrame;
      for (std::int32_t k = 0; k < salvaged.FrameCount(); ++k) {
        salvaged.ReadFrame(k, salvagedFrame);
        (void)salvaged.FrameStamp(k);
      }
      const SerFile file(entry.path().string());
      SerFrame frame;
      for (std::int32_t k = 0; k < file.FrameCount(); ++k) {
        file.ReadFrame(k, frame);
        (void)file.FrameStamp(k);
      }
    };
    // The seeds are valid files; anything else may also be refused.
    if (name.rfind("seed_", 0) == 0) {
      // A seed must pass both ways of opening, with each frame and stamp read.
      EXPECT_NO_THROW(readWhole()) << name;
    } else {
      // Only SerError counts as a refusal. Other exceptions leave the test and fail it, and
      // reading frames inside the try makes a file that opens but can't be read count as well.
      try {
        readWhole();
      } catch (const SerError&) {
      }
    }
  }
}

// Siril, which reads the byte-order field as the capture programs write it, gets the same samples as we
// do from both spellings.
TEST_F(SerFileTest, SirilReadsSixteenBitSamplesAsWeDo) {
  VANTELOR_POSIX_ONLY("the outside tools run on the build machine; ./test compares the Windows build's files with the Linux build's");
  // The helper returns the reason why Siril can't be used, or an empty string when it can, so the
  // test is skipped with that reason.
  if (const std::string missing = testing::SirilMissing(); !missing.empty()) GTEST_SKIP() << missing;
  const Samples samples = {0x0102, 0xFFFE, 258, 0, 40000, 7};  // 3 x 2, top row first
  for (const bool bigEndian : {false, true}) {
    // Siril takes no SER file of a single frame as a sequence.
    SerSpec spec = Spec(0, 16, 3, 2, {samples, Samples(6, 9)});
    // Flag and byte order change together, as in the read cases above, so both files hold the same
    // sample values in different bytes.
    spec.LittleEndian = bigEndian ? 1 : 0;
    spec.BigEndianSamples = bigEndian;
    spec.Trailer = {kSerFileT0 + 1'234'567, kSerFileT0 + 20'000'000};
    const std::string path = Write(EncodeSer(spec));
    // Our own reading is checked first; a later mismatch then points to a difference with Siril
    // and not to a wrongly written file.
    ASSERT_EQ(FrameSamples(SerFile(path), 0), samples);
    const auto siril = testing::SirilFirstFrame(path);
    ASSERT_TRUE(siril.has_value()) << "Siril refused the file, flag " << spec.LittleEndian;
    EXPECT_EQ(siril->Width, 3);
    EXPECT_EQ(siril->Height, 2);
    // Siril's first row is the bottom one.
    EXPECT_EQ(siril->Samples, (std::vector<int>{0, 40000, 7, 0x0102, 0xFFFE, 258})) << "flag " << spec.LittleEndian;
    // The stamp is 1'234'567 ticks past the second, which is .1234567 s; Siril gives six decimals
    // and drops the last digit.
    EXPECT_EQ(siril->DateObs, "2022-09-28T22:13:20.123456");
  }
}

// A file from another writer: astropy makes two 16-bit FITS frames with their DATE-OBS, Siril gathers
// them into a SER file (its top row the last FITS row, the stamps in the trailer), and we read it.
TEST_F(SerFileTest, ReadsAFileSirilWrote) {
  VANTELOR_POSIX_ONLY("the outside tools run on the build machine; ./test compares the Windows build's files with the Linux build's");
  if (const std::string missing = testing::SirilMissing(); !missing.empty()) GTEST_SKIP() << missing;
  const std::string make =
      "import sys\n"
      "import numpy as np\n"
      "from astropy.io import fits\n"
      "for k in range(2):\n"
      "    d = (np.arange(6, dtype=np.uint16).reshape(2, 3) * 1000 + 7 * k + 300).astype(np.uint16)\n"
      "    h = fits.PrimaryHDU(d)\n"
      "    h.header['DATE-OBS'] = '2022-09-28T22:13:2%d.125' % k\n"
      "    h.writeto(sys.argv[1] + '/img%d.fit' % (k + 1))\n";
  // The dash makes Python read the script from standard input, with the folder as its first
  // argument. The quotes round EOF keep the shell from expanding anything in the script.
  ASSERT_EQ(testing::RunCommand("/usr/bin/python3 - " + testing::ShellQuote(dir_.Str()) + " <<'EOF'\n" + make + "EOF\n").ExitCode, 0);
  // Gathers img1.fit and img2.fit into img.ser, the name opened below.
  ASSERT_TRUE(testing::SirilWriteSer(dir_.Str(), "img"));

  SerFile file(dir_ / "img.ser");
  EXPECT_EQ(file.Header().Colour, SerColour::Mono);
  EXPECT_EQ(file.Header().PixelDepthPerPlane, 16);
  ASSERT_EQ(file.FrameCount(), 2);
  ASSERT_TRUE(file.HasTrailer());
  // The script's first FITS row is 300, 1300, 2300 and its second 3300, 4300, 5300. FITS counts
  // rows from the bottom, so the second comes first here. The next frame has 7 added throughout,
  // which tells the two apart.
  EXPECT_EQ(FrameSamples(file, 0), (Samples{3300, 4300, 5300, 300, 1300, 2300}));
  EXPECT_EQ(FrameSamples(file, 1), (Samples{3307, 4307, 5307, 307, 1307, 2307}));
  // The frames are one second apart, and .125 s is a whole number of milliseconds, so the
  // comparison can be exact.
  EXPECT_EQ(file.FrameStamp(0), SerTicksFromCivil({2022, 9, 28, 22, 13, 20, 125}));
  EXPECT_EQ(file.FrameStamp(1), SerTicksFromCivil({2022, 9, 28, 22, 13, 21, 125}));
}

}  // namespace
}  // namespace vantelor
