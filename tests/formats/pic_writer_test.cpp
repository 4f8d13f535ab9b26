/*
 * Writes small frames to PIC files and checks the bytes that land on disk against values worked
 * out by hand. A test sets the colour mode and comment in the settings, fills the frame, then
 * calls Pic for a single file or Layers for a red, green and blue set. Both go through Write,
 * which plans the paths with a fixed date and time so that whole headers can be compared. The
 * results are read back as a 290-byte header followed by 16-bit samples, bottom row first. Other
 * tests cover size limits, comment and name fields, overwrite answers, failures that must leave
 * the folder unchanged, and reading the files with Siril.
 */
#include "formats/pic_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/pic_header.h"
#include "platform/errors.h"
#include "tests/support/size_limit.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/frame_writing.h"
#include "tests/support/recording_host.h"
#include "tests/support/posix_only.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using vantelor::testing::ReadFileBytes;
using vantelor::testing::WriteFileBytes;

// Ten characters, filling bytes 94 to 103 of the header; together with kTime it also opens the
// text at 130.
constexpr const char* kDate = "2003-07-14";
constexpr const char* kTime = "21:05:08";

// The header as the PIC layout lays it out, built field by field from the layout table.
struct HeaderFields {
  int Width = 0;
  int Height = 0;
  // 255 suits modes 1 and 2; mode 0 cases pass 63, the largest sample that mode stores.
  int MaxValue = 255;
  std::string Name;       // 8-bit bytes, at most 32
  // Starts with its own blank, so after "UTC " the file shows two blanks before the layer's name.
  std::string LayerText;  // empty in a single-image file
  std::string Comment;    // 8-bit bytes
};

// Starts from 290 blanks, so that any text shorter than its field is already padded and only the
// binary parts need explicit zeros. Nothing here checks lengths: a Name over 32 bytes would no
// longer match the cut the writer makes.
Bytes ExpectedHeader(const HeaderFields& f) {
  Bytes h(290, ' ');
  auto put = [&](std::size_t at, const std::string& text) { std::copy(text.begin(), text.end(), h.begin() + at); };
  // Two's complement bytes, low one first: 320 is 0x0140 and becomes 40 01.
  auto lo = [](int v) { return static_cast<std::uint8_t>(v & 0xFF); };
  auto hi = [](int v) { return static_cast<std::uint8_t>((v >> 8) & 0xFF); };
  h[0] = 0xFC;
  h[1] = 0x31;
  h[2] = 0x22;
  h[3] = 0x01;
  put(4, f.Name);
  // These 26 bytes cover 68 to 93 and stop exactly where the date begins. Width sits at 68 and
  // height at 70, which is where the limit tests look for them.
  const Bytes sizes{lo(f.Width), hi(f.Width), lo(f.Height), hi(f.Height), 16, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0,
                    0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
  std::copy(sizes.begin(), sizes.end(), h.begin() + 68);
  put(94, kDate);
  put(104, kTime);
  // Twelve bytes, 118 to 129, ending right before the observation text. The gap from 112 to 117,
  // after the time, stays blank.
  const Bytes levels{lo(f.MaxValue), hi(f.MaxValue), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::copy(levels.begin(), levels.end(), h.begin() + 118);
  // Date, blank, time and " UTC " take 10 + 1 + 8 + 5 = 24 bytes, so the layer text begins at 130
  // + 24 = 154. Other tests rely on that offset.
  put(130, std::string(kDate) + " " + kTime + " UTC " + f.LayerText);
  put(210, f.Comment);
  return h;
}

// A file shorter than a header gives back what it has, so the comparison fails cleanly instead of
// reading past the end.
Bytes HeaderOf(const Bytes& file) { return {file.begin(), file.begin() + std::min<std::size_t>(290, file.size())}; }

std::vector<int> SamplesOf(const Bytes& file) {
  std::vector<int> samples;
  // Joins each pair low byte first, so FF 00 gives 255. A lone last byte is dropped, which is why
  // tests check the file size separately.
  for (std::size_t i = 290; i + 1 < file.size(); i += 2) samples.push_back(file[i] | (file[i + 1] << 8));
  return samples;
}

// The caller must know that the file holds at least at + length bytes; there is no clamp as in
// HeaderOf.
std::string TextAt(const Bytes& file, std::size_t at, std::size_t length) {
  return {file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at + length)};
}

// A pixel as its bytes in a scan line: one palette index, or blue, green, red (and a fourth byte).
using Pixel = std::vector<std::uint8_t>;

// Fills a frame of the given format from rows of pixels, the top row first.
void FillFrame(FrameState& frame, FrameFormat format, const std::vector<std::vector<Pixel>>& rows) {
  // The rows must not be empty, and each must be as long as the first, since the width is taken
  // from the first row alone.
  const int height = static_cast<int>(rows.size());
  const int width = static_cast<int>(rows.front().size());
  frame.CurrentFrame.Reset(format, width, height);
  // The frame's own size fields are kept equal to the bitmap's, because Reset is only given the
  // bitmap's dimensions.
  frame.FrameWidth = width;
  frame.FrameHeight = height;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* line = frame.CurrentFrame.MutableScanLine(y).data();
    // std::copy returns the position after the last byte written, so pixels pack one after another
    // whatever their byte count: 1, 3 or 4.
    for (const Pixel& pixel : rows[static_cast<std::size_t>(y)]) line = std::copy(pixel.begin(), pixel.end(), line);
  }
}

// A frame of the given size whose every byte is `value`.
void FillPlainFrame(FrameState& frame, FrameFormat format, int width, int height, std::uint8_t value) {
  frame.CurrentFrame.Reset(format, width, height);
  frame.FrameWidth = width;
  frame.FrameHeight = height;
  for (int y = 0; y < height; ++y) {
    auto line = frame.CurrentFrame.MutableScanLine(y);
    std::fill(line.begin(), line.end(), value);
  }
}

// Gives each test an output folder, a frame, settings and a host with scripted answers. Tests
// change frame_ and settings_ directly, then write; the same fixture can write several times, and
// the host's questions add up across those writes.
class PicWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.Path();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Built anew for each write, so a change of colour mode or comment between two writes takes
  // effect.
  WriterContext Context() { return WriterContext{frame_, settings_}; }
  // Goes through the UTF-8 path helpers so that names such as "é.pic" work without depending on
  // the platform's narrow encoding.
  std::string Out(const std::string& name) const { return Utf8FromPath(dir_ / PathFromUtf8(name)); }
  // Every entry of the output folder, hidden temporaries included.
  std::set<std::string> Listing() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename().string());
    return names;
  }
  void Pic(const std::string& name) { Write({Out(name) + ".pic"}); }
  // The paths go in red, green, blue order, and the order matters: the overwrite question concerns
  // the first one. Layers("a", "1") gives a_r1.pic, a_g1.pic and a_b1.pic.
  void Layers(const std::string& name, const std::string& number) {
    Write({Out(name + "_r" + number + ".pic"), Out(name + "_g" + number + ".pic"), Out(name + "_b" + number + ".pic")});
  }
  void Write(std::vector<std::string> paths) {
    // When the write throws, the assignment does not happen and continue_ keeps the value from the
    // previous write.
    continue_ = testing::WriteAndCommit(Context(), testing::PlanFor(std::move(paths), {}, kDate, kTime), host_);
  }

  testing::TempDir scratch_;
  fs::path dir_;
  FrameState frame_;
  WriterSettings settings_;
  testing::RecordingHost host_;  // answers No when its answers run out
  // False after the answer No, true after Yes or Skip. It starts true, so a test that expects true
  // after a throw is reading an earlier result.
  bool continue_ = true;
};

// The stored samples of one file, the bottom row first.
struct ModeCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* Label;
  int Mode;
  FrameFormat Format;
  std::vector<std::vector<Pixel>> Rows;     // top row first
  std::vector<std::vector<int>> Expected;  // one list per file: the single file, or red, green, blue
  int MaxValue;
};

// A 32-bit pixel: the 24-bit one and a fourth byte that must not be read.
Pixel P32(Pixel bgr) {
  // 0xAB differs from the colour bytes used in the cases, so averaging it in or taking it for a
  // colour would change the expected samples.
  bgr.push_back(0xAB);
  return bgr;
}

std::vector<ModeCase> ModeCases() {
  // Pixels are blue, green, red. The bottom row starts with {1, 2, 3}, so the red list below
  // starts with 3, the green with 2 and the blue with 1.
  const std::vector<std::vector<Pixel>> bgr24{{{9, 8, 7}, {0, 0, 255}, {40, 50, 60}},
                                              {{1, 2, 3}, {255, 0, 0}, {0, 255, 128}}};
  std::vector<std::vector<Pixel>> bgr32 = bgr24;
  for (auto& row : bgr32)
    for (auto& pixel : row) pixel = P32(pixel);
  const std::vector<std::vector<int>> layers{{3, 0, 128, 7, 255, 60}, {2, 0, 255, 8, 0, 50}, {1, 255, 0, 9, 0, 40}};

  // Sums chosen around multiples of three to show that the mean is cut, not rounded: 10 + 20 + 31
  // = 61 gives 20, and 255 + 255 + 254 = 764 gives 254 where rounding would give 255.
  const std::vector<std::vector<Pixel>> mean24{{{0, 0, 0}, {1, 1, 2}, {3, 3, 3}},
                                               {{10, 20, 31}, {255, 255, 254}, {255, 255, 255}}};
  std::vector<std::vector<Pixel>> mean32 = mean24;
  for (auto& row : mean32)
    for (auto& pixel : row) pixel = P32(pixel);
  const std::vector<int> mean{20, 254, 255, 0, 1, 3};

  // Mode 0 stores 63 minus the index and stops at 0: index 0 gives 63, 62 gives 1, and 63, 200 and
  // 255 all give 0. Mode 1 stores an 8-bit index as it is, and the mean for colour formats.
  return {
      {"Mode0Bit8", 0, FrameFormat::Bit8, {{{1}, {63}, {255}}, {{0}, {62}, {200}}}, {{63, 1, 0, 62, 0, 0}}, 63},
      {"Mode1Bit8", 1, FrameFormat::Bit8, {{{1}, {2}, {3}}, {{255}, {7}, {0}}}, {{255, 7, 0, 1, 2, 3}}, 255},
      {"Mode1Bit24", 1, FrameFormat::Bit24, mean24, {mean}, 255},
      {"Mode1Bit32", 1, FrameFormat::Bit32, mean32, {mean}, 255},
      {"Mode2Bit24", 2, FrameFormat::Bit24, bgr24, layers, 255},
      {"Mode2Bit32", 2, FrameFormat::Bit32, bgr32, layers, 255},
  };
}

class PicModeTest : public PicWriterTest, public ::testing::WithParamInterface<ModeCase> {};

// Runs the whole path for each mode and format: the set of files made, then each header in full,
// then each sample list. The order of files must match the order of Expected, as both are indexed
// together.
TEST_P(PicModeTest, WritesHeaderAndSamplesBottomRowFirst) {
  const ModeCase& c = GetParam();
  settings_.ColourMode = c.Mode;
  settings_.Comment = "Lune, 1/250 s";
  FillFrame(frame_, c.Format, c.Rows);

  struct File {
    std::string Name;
    std::string LayerText;
  };
  std::vector<File> files;
  if (c.Mode == 2) {
    Layers("i", "0001");
    files = {{"i_r0001.pic", " RED layer"}, {"i_g0001.pic", " GREEN layer"}, {"i_b0001.pic", " BLUE layer  "}};
  } else {
    Pic("i0001");
    files = {{"i0001.pic", ""}};
  }
  ASSERT_EQ(files.size(), c.Expected.size());
  std::set<std::string> names;
  for (const File& f : files) names.insert(f.Name);
  // Comparing the complete listing also shows that no temporary file is left behind.
  EXPECT_EQ(Listing(), names);
  EXPECT_TRUE(continue_);

  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].Name);
    const Bytes bytes = ReadFileBytes(Out(files[i].Name));
    // Three by two pixels at two bytes each: 290 + 12 = 302 bytes.
    ASSERT_EQ(bytes.size(), 290u + 2 * 3 * 2);
    EXPECT_EQ(HeaderOf(bytes), ExpectedHeader({3, 2, c.MaxValue, files[i].Name, files[i].LayerText, "Lune, 1/250 s"}));
    EXPECT_EQ(SamplesOf(bytes), c.Expected[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, PicModeTest, ::testing::ValuesIn(ModeCases()),
                         [](const auto& info) { return std::string(info.param.Label); });

TEST_F(PicWriterTest, StoresSamplesLowByteFirst) {
  settings_.ColourMode = 1;
  // One column, two rows: 0x12 on top and 255 below, so the file is 290 + 4 bytes long.
  FillFrame(frame_, FrameFormat::Bit8, {{{0x12}}, {{255}}});
  Pic("low");
  const Bytes bytes = ReadFileBytes(Out("low.pic"));
  ASSERT_EQ(bytes.size(), 294u);
  EXPECT_EQ(bytes[290], 0xFF);  // the bottom-left pixel comes first, 255 as FF 00
  EXPECT_EQ(bytes[291], 0x00);
  EXPECT_EQ(bytes[292], 0x12);
  EXPECT_EQ(bytes[293], 0x00);
}

TEST_F(PicWriterTest, ObservationTextSeparatesUtcFromTheLayerName) {
  settings_.ColourMode = 2;
  FillPlainFrame(frame_, FrameFormat::Bit24, 1, 1, 5);
  Layers("i", "");
  // The text takes 24 + 12 = 36 bytes, and 44 blanks complete the 80-byte field. The blue layer's
  // trailing blanks look the same as this padding.
  EXPECT_EQ(TextAt(ReadFileBytes(Out("i_g.pic")), 130, 80),
            "2003-07-14 21:05:08 UTC  GREEN layer" + std::string(44, ' '));
  EXPECT_EQ(TextAt(ReadFileBytes(Out("i_b.pic")), 154, 13), " BLUE layer  ");
}

TEST_F(PicWriterTest, FixedFieldsAreTheSameInEveryFile) {
  FillPlainFrame(frame_, FrameFormat::Bit24, 4, 3, 9);
  settings_.ColourMode = 1;
  Pic("mono");
  settings_.ColourMode = 2;
  Layers("layer", "7");
  // Outside the name field and the layer text, every header is the same.
  auto common = [](Bytes header) {
    std::fill(header.begin() + 4, header.begin() + 36, 0);
    std::fill(header.begin() + 154, header.begin() + 210, 0);
    return header;
  };
  const Bytes mono = common(HeaderOf(ReadFileBytes(Out("mono.pic"))));
  for (const char* name : {"layer_r7.pic", "layer_g7.pic", "layer_b7.pic"}) {
    EXPECT_EQ(common(HeaderOf(ReadFileBytes(Out(name)))), mono) << name;
  }
}

struct SizeCase {
  int Width;
  int Height;
  std::size_t FileSize;
};

class PicSizeTest : public PicWriterTest, public ::testing::WithParamInterface<SizeCase> {};

// The size depends on the pixel count alone, not on the mode: 320 x 240 gives 290 + 2 * 76800 =
// 153890 for the mono file and for each layer.
TEST_P(PicSizeTest, FileHoldsHeaderAndTwoBytesPerPixel) {
  const SizeCase& c = GetParam();
  FillPlainFrame(frame_, FrameFormat::Bit24, c.Width, c.Height, 0x40);
  settings_.ColourMode = 1;
  Pic("m");
  EXPECT_EQ(fs::file_size(Out("m.pic")), c.FileSize);
  settings_.ColourMode = 2;
  Layers("l", "");
  for (const char* name : {"l_r.pic", "l_g.pic", "l_b.pic"}) EXPECT_EQ(fs::file_size(Out(name)), c.FileSize) << name;
  // One mono file and three layers; a leftover temporary would make it five.
  EXPECT_EQ(Listing().size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PicSizeTest,
                         ::testing::Values(SizeCase{1, 1, 292}, SizeCase{320, 240, 153890},
                                           SizeCase{640, 480, 614690}, SizeCase{4097, 2, 290 + 4 * 4097}));

// 4097 pixels is the widest row accepted; one more is refused in the next test. Changing the row
// buffer means changing both tests.
TEST_F(PicWriterTest, WidestRowIsWrittenWhole) {
  settings_.ColourMode = 1;
  frame_.CurrentFrame.Reset(FrameFormat::Bit8, 4097, 1);
  frame_.FrameWidth = 4097;
  frame_.FrameHeight = 1;
  auto line = frame_.CurrentFrame.MutableScanLine(0);
  // Repeating every 251 values keeps the pattern out of step with powers of two. Samples 512 apart
  // then differ (0, 10, 20 and so on up to 80), so a block written twice or out of place would
  // show.
  for (int c = 0; c < 4097; ++c) line[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c % 251);
  Pic("wide");
  const std::vector<int> samples = SamplesOf(ReadFileBytes(Out("wide.pic")));
  ASSERT_EQ(samples.size(), 4097u);
  for (int c = 0; c < 4097; c += 512) EXPECT_EQ(samples[static_cast<std::size_t>(c)], c % 251) << c;
  EXPECT_EQ(samples.back(), 4096 % 251);
}

// Checked in both modes because a layer set involves three files, and none of them, nor a
// temporary, may remain.
TEST_F(PicWriterTest, RowWiderThanTheBufferLeavesNothing) {
  FillPlainFrame(frame_, FrameFormat::Bit24, 4098, 2, 1);
  settings_.ColourMode = 1;
  EXPECT_THROW(Pic("wide"), RangeError);
  settings_.ColourMode = 2;
  EXPECT_THROW(Layers("wide", "1"), RangeError);
  EXPECT_TRUE(Listing().empty());
}

// The height field is a signed 16-bit number, so 32767 is the last height that fits and is stored
// as FF 7F. At 32768 the write throws, and the earlier tall.pic stays alone in the folder.
TEST_F(PicWriterTest, HeightLimitIsThatOfTheHeaderField) {
  settings_.ColourMode = 1;
  FillPlainFrame(frame_, FrameFormat::Bit8, 1, 32767, 3);
  Pic("tall");
  const Bytes bytes = ReadFileBytes(Out("tall.pic"));
  ASSERT_EQ(bytes.size(), 290u + 2 * 32767);
  EXPECT_EQ(bytes[70], 0xFF);
  EXPECT_EQ(bytes[71], 0x7F);

  FillPlainFrame(frame_, FrameFormat::Bit8, 1, 32768, 3);
  EXPECT_THROW(Pic("taller"), RangeError);
  FillPlainFrame(frame_, FrameFormat::Bit24, 1, 32768, 3);
  settings_.ColourMode = 2;
  EXPECT_THROW(Layers("taller", ""), RangeError);
  EXPECT_EQ(Listing(), std::set<std::string>{"tall.pic"});
}

struct RangeCase {
  int Width;
  int Height;
  bool Accepted;
};

class InitPicHeaderRangeTest : public ::testing::TestWithParam<RangeCase> {};

// Calls the header code directly, without the row buffer's limit, so widths far above 4097 can be
// tried. Negative sizes and zero are accepted here: only the 16-bit range is checked, from -32768
// to 32767.
TEST_P(InitPicHeaderRangeTest, SizesMustFitSigned16Bits) {
  const RangeCase& c = GetParam();
  PicHeader header;
  if (!c.Accepted) {
    EXPECT_THROW(InitPicHeader(header, c.Width, c.Height, 1), RangeError);
    return;
  }
  InitPicHeader(header, c.Width, c.Height, 1);
  const auto u16 = [&](std::size_t at) { return header.Bytes[at] | (header.Bytes[at + 1] << 8); };
  // The cast back to a signed type is needed for the negative cases: -1 is stored as FF FF, which
  // reads as 65535 unsigned.
  EXPECT_EQ(static_cast<std::int16_t>(u16(68)), c.Width);
  EXPECT_EQ(static_cast<std::int16_t>(u16(70)), c.Height);
}

INSTANTIATE_TEST_SUITE_P(Bounds, InitPicHeaderRangeTest,
                         ::testing::Values(RangeCase{32767, 1, true}, RangeCase{1, 32767, true},
                                           RangeCase{-32768, -32768, true}, RangeCase{-1, 0, true},
                                           RangeCase{32768, 1, false}, RangeCase{1, 32768, false},
                                           RangeCase{-32769, 1, false}, RangeCase{1, -32769, false}));

TEST(InitPicHeaderTest, MaxValueFollowsTheColourMode) {
  for (const auto& [mode, maxValue] : std::vector<std::pair<int, int>>{{0, 63}, {1, 255}, {2, 255}}) {
    PicHeader header;
    // Filling with a non-blank byte first proves that InitPicHeader sets all 290 bytes and leaves
    // nothing from an earlier use.
    header.Bytes.fill(0xEE);  // whatever was there before is replaced
    InitPicHeader(header, 320, 240, mode);
    Bytes expected = ExpectedHeader({320, 240, maxValue, "", "", ""});
    // ExpectedHeader puts in the date, time and observation text, which InitPicHeader leaves
    // blank, so both ranges are blanked again. The levels at 118 to 129 lie between them and must
    // stay.
    std::fill(expected.begin() + 94, expected.begin() + 118, ' ');  // no date and time yet
    std::fill(expected.begin() + 130, expected.begin() + 210, ' ');
    EXPECT_EQ(Bytes(header.Bytes.begin(), header.Bytes.end()), expected) << "mode " << mode;
  }
}

struct CommentCase {
  const char* Label;
  std::string Comment;  // UTF-8
  std::string Field;    // the Windows-1252 bytes expected at 210, before the blanks; unused when refused
  bool Accepted;
};

class PicCommentTest : public PicWriterTest, public ::testing::WithParamInterface<CommentCase> {};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Each case runs in modes 1 and 2 under different file names, so the second write meets no
// existing file and asks nothing. A refused comment must throw before any file appears.
TEST_P(PicCommentTest, FillsOrRefusesTheField) {
  const CommentCase& c = GetParam();
  settings_.Comment = c.Comment;
  FillPlainFrame(frame_, FrameFormat::Bit24, 2, 2, 7);
  for (int mode : {1, 2}) {
    settings_.ColourMode = mode;
    if (!c.Accepted) {
      EXPECT_THROW(mode == 1 ? Pic("c") : Layers("c", ""), RangeError);
      continue;
    }
    mode == 1 ? Pic("c") : Layers("c", "");
    const Bytes bytes = ReadFileBytes(Out(mode == 1 ? "c.pic" : "c_b.pic"));
    EXPECT_EQ(TextAt(bytes, 210, 80), c.Field + std::string(80 - c.Field.size(), ' ')) << "mode " << mode;
  }
  if (!c.Accepted) {
    EXPECT_TRUE(Listing().empty());
  }
}

// The limit of 80 counts bytes after conversion, not UTF-8 bytes: eighty "é" are 160 bytes in
// UTF-8 but 80 in the field, and fit. A character without a Windows-1252 code, such as Ω, becomes
// a question mark instead of being refused.
INSTANTIATE_TEST_SUITE_P(
    Lengths, PicCommentTest,
    ::testing::Values(CommentCase{"Empty", "", "", true},
                      CommentCase{"SixtyFive", std::string(65, 'x'), std::string(65, 'x'), true},
                      CommentCase{"Eighty", std::string(80, 'y'), std::string(80, 'y'), true},
                      CommentCase{"EightyAccented", Repeat("é", 80), std::string(80, '\xE9'), true},
                      CommentCase{"Windows1252", "Ω 5€ é", "? 5\x80 \xE9", true},
                      CommentCase{"EightyOne", std::string(81, 'z'), "", false},
                      CommentCase{"EightyOneAccented", Repeat("é", 81), "", false}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST_F(PicWriterTest, NameFieldHoldsTheFileNameCutAt32) {
  settings_.ColourMode = 1;
  FillPlainFrame(frame_, FrameFormat::Bit8, 1, 1, 0);
  Pic("i0001");
  EXPECT_EQ(TextAt(ReadFileBytes(Out("i0001.pic")), 4, 32), "i0001.pic" + std::string(23, ' '));

  const std::string longName = "observation_de_la_lune_numero_0042";  // 40 characters with ".pic"
  Pic(longName);
  // The cut falls inside the stem, so the field ends in "_00" and holds no extension. The file on
  // disk keeps its full name.
  EXPECT_EQ(TextAt(ReadFileBytes(Out(longName + ".pic")), 4, 32), longName.substr(0, 32));

  Pic("é");
  // "é" takes one byte in the field, so the name is five bytes long and 27 blanks follow.
  EXPECT_EQ(TextAt(ReadFileBytes(Out("é.pic")), 4, 32), "\xE9.pic" + std::string(27, ' '));

  settings_.ColourMode = 2;
  FillPlainFrame(frame_, FrameFormat::Bit24, 1, 1, 0);
  Layers("x", "12");
  EXPECT_EQ(TextAt(ReadFileBytes(Out("x_g12.pic")), 4, 32), "x_g12.pic" + std::string(23, ' '));
}

// Slash, backslash and the colon after a drive letter all count as separators, whatever platform
// the test runs on.
TEST(PicFileNameTest, NameIsThePartAfterTheLastSeparator) {
  EXPECT_EQ(FileNameOf("/out/films/i0001.pic"), "i0001.pic");
  EXPECT_EQ(FileNameOf("C:\\out\\i0001.pic"), "i0001.pic");
  EXPECT_EQ(FileNameOf("C:i0001.pic"), "i0001.pic");
  EXPECT_EQ(FileNameOf("i0001.pic"), "i0001.pic");
}

TEST_F(PicWriterTest, AsksOnlyAboutAnExistingFile) {
  settings_.ColourMode = 1;
  FillPlainFrame(frame_, FrameFormat::Bit8, 2, 2, 10);
  // No question while no file is there, nor for a folder of that name.
  Pic("new");
  fs::create_directory(Out("dir.pic"));
  // A folder in the way is an error, not something to overwrite, so the host is not asked.
  EXPECT_THROW(Pic("dir"), IoError);
  EXPECT_TRUE(continue_);
  EXPECT_TRUE(host_.Questions.empty());

  host_.Answers = {OverwriteAnswer::Yes};
  // Uses another shape than the first write, so the size tells the two files apart: 290 + 2 * 4 =
  // 298 before, 290 + 2 * 3 = 296 after.
  FillPlainFrame(frame_, FrameFormat::Bit8, 3, 1, 10);
  Pic("new");
  EXPECT_EQ(host_.Questions, std::vector<std::string>{Out("new.pic")});
  EXPECT_EQ(fs::file_size(Out("new.pic")), 296u);  // replaced
  EXPECT_TRUE(continue_);
}

TEST_F(PicWriterTest, NoLeavesTheFileAsItWas) {
  settings_.ColourMode = 1;
  FillPlainFrame(frame_, FrameFormat::Bit8, 2, 2, 10);
  const Bytes earlier{'o', 'l', 'd'};
  WriteFileBytes(Out("kept.pic"), earlier);
  host_.Answers = {OverwriteAnswer::No};
  Pic("kept");
  EXPECT_FALSE(continue_);
  // Skip keeps the file too, and lets the run go on.
  host_.Answers = {OverwriteAnswer::Skip};
  Pic("kept");
  EXPECT_TRUE(continue_);
  EXPECT_EQ(host_.Questions, (std::vector<std::string>{Out("kept.pic"), Out("kept.pic")}));
  EXPECT_EQ(ReadFileBytes(Out("kept.pic")), earlier);
  EXPECT_EQ(Listing(), std::set<std::string>{"kept.pic"});
}

// One answer decides for the whole set, and the question depends on the red file alone. Each
// written layer here is 290 + 2 * 4 = 298 bytes, which tells it from the three-byte "old" file.
TEST_F(PicWriterTest, LayersAskOnlyAboutTheRedFile) {
  settings_.ColourMode = 2;
  FillPlainFrame(frame_, FrameFormat::Bit24, 2, 2, 10);
  const Bytes earlier{'o', 'l', 'd'};

  // An existing green file next to a missing red one is replaced without a question.
  WriteFileBytes(Out("a_g1.pic"), earlier);
  Layers("a", "1");
  EXPECT_EQ(fs::file_size(Out("a_g1.pic")), 298u);

  // No about an existing red file: none of the three is created or changed.
  WriteFileBytes(Out("b_r1.pic"), earlier);
  WriteFileBytes(Out("b_b1.pic"), earlier);
  EXPECT_TRUE(host_.Questions.empty());
  host_.Answers = {OverwriteAnswer::No};
  Layers("b", "1");
  EXPECT_EQ(host_.Questions, std::vector<std::string>{Out("b_r1.pic")});
  EXPECT_FALSE(continue_);
  EXPECT_EQ(ReadFileBytes(Out("b_r1.pic")), earlier);
  EXPECT_EQ(ReadFileBytes(Out("b_b1.pic")), earlier);
  // b_g1.pic is absent from the list: refusing the red file also stops the green one, which did
  // not exist yet.
  EXPECT_EQ(Listing(), (std::set<std::string>{"a_r1.pic", "a_g1.pic", "a_b1.pic", "b_r1.pic", "b_b1.pic"}));

  // Yes: all three replaced.
  host_.Answers = {OverwriteAnswer::Yes};
  Layers("b", "1");
  // The host keeps its questions, so two means one for the refused write and one for this write,
  // with none for the blue file.
  EXPECT_EQ(host_.Questions.size(), 2u);
  for (const char* name : {"b_r1.pic", "b_g1.pic", "b_b1.pic"}) EXPECT_EQ(fs::file_size(Out(name)), 298u) << name;
}

// Catches IoError alone; a RangeError passes through and fails the test instead of being taken for
// a file error.
std::string ErrorOf(const std::function<void()>& write) {
  try {
    write();
  } catch (const IoError& e) {
    return e.what();
  }
  return "no error";
}

// Two causes give two messages: a missing parent folder gives "Invalid filename", and a folder
// standing at the target's place gives "File access denied".
TEST_F(PicWriterTest, FailedCreationRaisesItsMessageAndLeavesNothing) {
  FillPlainFrame(frame_, FrameFormat::Bit24, 2, 2, 10);
  settings_.ColourMode = 1;
  EXPECT_EQ(ErrorOf([&] { Pic("missing/i"); }), "Invalid filename");
  settings_.ColourMode = 2;
  EXPECT_EQ(ErrorOf([&] { Layers("missing/i", ""); }), "Invalid filename");
  EXPECT_TRUE(Listing().empty());

  // A folder where the green file should go: the red file, already written, does not appear either.
  fs::create_directory(Out("f_g.pic"));
  EXPECT_EQ(ErrorOf([&] { Layers("f", ""); }), "File access denied");
  settings_.ColourMode = 1;
  fs::create_directory(Out("g.pic"));
  EXPECT_EQ(ErrorOf([&] { Pic("g"); }), "File access denied");
  EXPECT_EQ(Listing(), (std::set<std::string>{"f_g.pic", "g.pic"}));
}

TEST_F(PicWriterTest, DiskFullPartwayKeepsTheEarlierFiles) {
  VANTELOR_POSIX_ONLY("a file-size limit stands in for a full disk");
  FillPlainFrame(frame_, FrameFormat::Bit24, 100, 10, 10);
  const Bytes earlier{'o', 'l', 'd'};
  WriteFileBytes(Out("d.pic"), earlier);
  WriteFileBytes(Out("e_g.pic"), earlier);
  // Lets the write of d.pic pass the overwrite question and reach the disk error. The e set needs
  // no answer, since e_r.pic does not exist.
  host_.Answers = {OverwriteAnswer::All};
  // The limit falls within the fourth row.
  const std::uint64_t limit = 290 + 3 * 200 + 50;
  settings_.ColourMode = 1;
  EXPECT_EQ(testing::ErrorUnderFileSizeLimit(limit, [&] { Pic("d"); }), "Disk full");
  settings_.ColourMode = 2;
  EXPECT_EQ(testing::ErrorUnderFileSizeLimit(limit, [&] { Layers("e", ""); }), "Disk full");
  EXPECT_EQ(ReadFileBytes(Out("d.pic")), earlier);
  EXPECT_EQ(ReadFileBytes(Out("e_g.pic")), earlier);
  EXPECT_EQ(Listing(), (std::set<std::string>{"d.pic", "e_g.pic"}));
}

// Siril 1.0.6 reads PIC files and saves them as FITS; the first FITS row is the first stored row.
// The script that works with it: "requires 1.0.0", "load in.pic", "save out" (writes out.fit), run
// with -s - from standard input, -d for the working folder, HOME pointed at scratch for its settings.
class SirilCheckTest : public PicWriterTest {
 protected:
  void SetUp() override {
    // Must come before any skip, as it sets dir_, which TearDown uses even when the test is
    // skipped.
    PicWriterTest::SetUp();
    VANTELOR_POSIX_ONLY("the outside tools run on the build machine; ./test compares the Windows build's files with the Linux build's");
    // GTEST_SKIP returns from SetUp, and the test body is then not run.
    if (std::system("command -v siril-cli >/dev/null 2>&1") != 0) GTEST_SKIP() << "siril-cli is not installed";
    if (std::system("/usr/bin/python3 -c 'import astropy.io.fits' >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "/usr/bin/python3 with astropy is not available";
    }
  }

  // Width, height, then the samples as Siril read them, row by row.
  std::vector<int> ReadWithSiril(const std::string& picName) {
    const fs::path work = dir_ / "siril";
    fs::create_directories(work / "home");
    fs::copy_file(Out(picName), work / "in.pic");
    // The doubled backslashes leave \n for the shell's printf to turn into line ends. Since the
    // command first changes to the work folder, siril.log lands there too.
    const std::string run = "cd '" + work.string() + "' && printf 'requires 1.0.0\\nload in.pic\\nsave out\\n' | HOME='" +
                            (work / "home").string() + "' siril-cli -d '" + work.string() +
                            "' -s - >siril.log 2>&1";
    if (std::system(run.c_str()) != 0) return {};
    // The array's shape is (rows, columns), so shape[1] is the width. Flattening goes row by row
    // from the first FITS row, which gives the stored order of the samples.
    const std::string read = "/usr/bin/python3 -c \"import sys; from astropy.io import fits; d = fits.getdata(sys.argv[1]); "
                             "print(d.shape[1], d.shape[0], *[int(v) for v in d.flatten()])\" '" +
                             (work / "out.fit").string() + "'";
    FILE* pipe = popen(read.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string text;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    pclose(pipe);
    std::vector<int> values;
    std::istringstream in(text);
    for (int v; in >> v;) values.push_back(v);
    // copy_file refuses an existing target, so the folder must go before the next call in the same
    // test can copy its own in.pic.
    fs::remove_all(work);
    return values;
  }
};

TEST_F(SirilCheckTest, ReadsTheMonoFile) {
  settings_.ColourMode = 1;
  FillFrame(frame_, FrameFormat::Bit8, {{{1}, {2}, {3}}, {{255}, {7}, {0}}});
  Pic("mono");
  // After width 3 and height 2 come the bottom row 255, 7, 0 and then the top row 1, 2, 3.
  EXPECT_EQ(ReadWithSiril("mono.pic"), (std::vector<int>{3, 2, 255, 7, 0, 1, 2, 3}));
}

TEST_F(SirilCheckTest, ReadsALayerFile) {
  settings_.ColourMode = 2;
  FillFrame(frame_, FrameFormat::Bit24,
            {{{9, 8, 7}, {0, 0, 255}, {40, 50, 60}}, {{1, 2, 3}, {255, 0, 0}, {0, 255, 128}}});
  Layers("rgb", "5");
  EXPECT_EQ(ReadWithSiril("rgb_r5.pic"), (std::vector<int>{3, 2, 3, 0, 128, 7, 255, 60}));
  EXPECT_EQ(ReadWithSiril("rgb_g5.pic"), (std::vector<int>{3, 2, 2, 0, 255, 8, 0, 50}));
}

}  // namespace
}  // namespace vantelor
