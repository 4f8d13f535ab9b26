/*
 * Checks single frames written as FITS files, from the text of each header slot to failures on
 * disk and the verdict of outside readers. A test loads small known pixels into the fixture's
 * frame, changes the settings and calls Fits for one file or Layers for three. Both go through
 * Write, which plans the paths, writes and commits, and keeps the answer to whether work may go
 * on. The files are then read back and compared by slot and data block. Clocks and overwrite
 * answers come from the fixture, so the expected cards are exact.
 */
#include "formats/fits_writer.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "formats/fits_header.h"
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
using testing::ReadFileBytes;
using testing::WriteFileBytes;
using Bytes = std::vector<std::uint8_t>;

// Joins names to a temporary folder and hands them out as UTF-8 strings, the form in which the
// tests pass them to the writer and the shell. A name may hold a subfolder, as in "missing/i0001",
// and nothing is created by joining.
class ScratchFolder {
 public:
  ScratchFolder() : path_(temp_.Path()) {}
  std::string operator/(const std::string& name) const { return Utf8FromPath(path_ / PathFromUtf8(name)); }
  // Every entry of the folder, hidden ones included.
  std::set<std::string> Names() const {
    // A sorted set makes comparisons independent of the order in which the folder lists its
    // entries. Subfolders count by name, and their contents are not visited.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) names.insert(entry.path().filename().string());
    return names;
  }

 private:
  // Has to stand before path_: members are built in order of declaration, and the constructor
  // fills path_ from temp_.
  testing::TempDir temp_;
  fs::path path_;
};

enum class Answer { Yes, No, Skip };

// Answers every question the same way and remembers what it was asked about.
class RecordingQuestion : public testing::RecordingHost {
 public:
  OverwriteAnswer AskOverwrite(const std::string& path) override {
    Asked.push_back(path);
    // Without a default label the compiler can point out an Answer that has no case; the return
    // behind the switch is reached only for a value outside the enumeration.
    switch (Reply) {
      case Answer::Yes: return OverwriteAnswer::Yes;
      case Answer::No: return OverwriteAnswer::No;
      case Answer::Skip: return OverwriteAnswer::Skip;
    }
    return OverwriteAnswer::No;
  }
  // Yes by default, since several tests write the same name again and again and expect the latest
  // file.
  Answer Reply = Answer::Yes;
  std::vector<std::string> Asked;
};

// The order of the fields matters to the table below, which lists a pixel as blue, green, red:
// {10, 20, 31} has red 31.
struct Bgr {
  std::uint8_t Blue, Green, Red;
};

// A 3 x 2 colour frame (top row first) and the samples it gives, output order: bottom row first.
constexpr std::array<std::array<Bgr, 3>, 2> kColourPixels{{
    {{{10, 20, 31}, {255, 255, 254}, {1, 2, 3}}},
    {{{0, 0, 0}, {255, 255, 255}, {100, 50, 0}}},
}};
// The mean is the sum divided by three and cut down: 10 + 20 + 31 = 61 gives 20, and 255 + 255 +
// 254 = 764 gives 254.
const Bytes kColourMean{0, 255, 50, 20, 254, 2};
const Bytes kColourRed{0, 255, 0, 31, 254, 3};
const Bytes kColourGreen{0, 255, 50, 20, 255, 2};
const Bytes kColourBlue{0, 255, 100, 10, 255, 1};
// A 3 x 2 frame of palette indices (top row first) and its samples in modes 0 and 1.
constexpr std::array<std::array<std::uint8_t, 3>, 2> kIndexPixels{{{0, 62, 200}, {63, 1, 255}}};
// Mode 0 reverses indices 0 to 63, as 63 minus the index, and gives 0 above that: 1 becomes 62 and
// 200 becomes 0. Mode 1 takes the index as it stands.
const Bytes kIndexMono{0, 62, 0, 63, 1, 0};
const Bytes kIndexMean{63, 1, 255, 0, 62, 200};

void FillColourFrame(Bitmap& bitmap, FrameFormat format) {
  bitmap.Reset(format, 3, 2);
  // Bytes per pixel. A 32-bit pixel has a fourth byte, filled with a value that would upset the
  // samples if it were taken for a colour.
  const int step = format == FrameFormat::Bit24 ? 3 : 4;
  for (int y = 0; y < 2; ++y) {
    auto line = bitmap.MutableScanLine(y);
    for (int x = 0; x < 3; ++x) {
      line[step * x] = kColourPixels[y][x].Blue;
      line[step * x + 1] = kColourPixels[y][x].Green;
      line[step * x + 2] = kColourPixels[y][x].Red;
      if (step == 4) line[4 * x + 3] = 0xEE;  // never read
    }
  }
}

void FillIndexFrame(Bitmap& bitmap) {
  bitmap.Reset(FrameFormat::Bit8, 3, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) bitmap.MutableScanLine(y)[x] = kIndexPixels[y][x];
  }
}

// The expected data part of a file: the samples at the depth, then zero bytes to the end of the block.
Bytes DataBlocks(const Bytes& samples, int depth) {
  Bytes data;
  for (const std::uint8_t s : samples) {
    // At 16 bits a sample is a big-endian word whose high byte is zero, so 255 becomes 00 FF and
    // is not scaled.
    if (depth == 16) data.push_back(0);
    data.push_back(s);
  }
  // Rounds up to whole blocks: 12 bytes become one block, and no samples at all stay at zero
  // blocks.
  data.resize((data.size() + kFitsBlockSize - 1) / kFitsBlockSize * kFitsBlockSize, 0);
  return data;
}

// Slots count from 1, so slot 1 covers bytes 0 to 79. The file must reach the end of the slot.
std::string Slot(const Bytes& file, int slot) {
  const auto begin = file.begin() + (slot - 1) * static_cast<long>(kFitsCardWidth);
  return std::string(begin, begin + static_cast<long>(kFitsCardWidth));
}

// Since resize also cuts, a text over 80 characters would lose its end; trailing spaces in an
// expected card, as behind END, make no difference.
std::string Padded(std::string text) {
  text.resize(kFitsCardWidth, ' ');
  return text;
}

struct CommandResult {
  // The raw value from pclose: 0 for a command that ended well, and -1 if the pipe could not be
  // opened.
  int Status = -1;
  std::string Output;
};

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  // The redirection is added at the end of the text, so in a chain of commands it would catch the
  // errors of the last one only. The callers here pass single commands.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) result.Output += buffer;
  // The loop has read to the end of the output by now, so the command is not left blocked on a
  // full pipe while pclose waits for it.
  result.Status = pclose(pipe);
  return result;
}

constexpr const char* kFitsVerify = "/usr/bin/fitsverify";
constexpr const char* kPython = "/usr/bin/python3";

bool FitsTestHasAstropy() {
  return access(kPython, X_OK) == 0 && RunCommand(std::string(kPython) + " -c 'import astropy.io.fits'").Status == 0;
}

class FitsWriterTest : public ::testing::Test {
 protected:
  FitsWriterTest() {
    settings.ObjectName = "M42";
    settings.Telescope = "C8";
    settings.Instrument = "QuickCam";
    settings.Observer = "Anne";
    settings.Comment = "seeing 3";
    frame.CurrentFramePath = "/films/m42/i0001.bmp";
  }

  // The size is held twice, in the bitmap and in the frame state, and the Use methods set both
  // alike. A test that resets the bitmap on its own has to set the two numbers as well.
  void UseColourFrame(FrameFormat format) {
    FillColourFrame(frame.CurrentFrame, format);
    frame.FrameWidth = 3;
    frame.FrameHeight = 2;
  }
  void UseIndexFrame() {
    FillIndexFrame(frame.CurrentFrame);
    frame.FrameWidth = 3;
    frame.FrameHeight = 2;
  }
  // A frame whose every mean sample is 255, so that zero bytes can only be padding.
  void UseWhiteFrame(FrameFormat format, int width, int height) {
    frame.CurrentFrame.Reset(format, width, height);
    for (int y = 0; y < height; ++y) {
      auto line = frame.CurrentFrame.MutableScanLine(y);
      std::fill(line.begin(), line.end(), 0xFF);
    }
    frame.FrameWidth = width;
    frame.FrameHeight = height;
  }

  void Fits(const std::string& path) { Write({path + ".fit"}); }
  // Red comes first in the plan, and the overwrite question is put about that file alone. An empty
  // number gives names such as p_r.fit.
  void Layers(const std::string& path, const std::string& number) {
    Write({path + "_r" + number + ".fit", path + "_g" + number + ".fit", path + "_b" + number + ".fit"});
  }
  void Write(std::vector<std::string> paths) {
    // This date and time supply DATE-OBS and the first COMMENT card when precise time is off. The
    // result says whether the caller may go on to further frames.
    Continue = testing::WriteAndCommit(context, testing::PlanFor({}, std::move(paths), "2024-03-09", "21:05:07"), question);
  }

  // New York just before its midnight: the UTC date is already the next day, so each slot shows its clock.
  CivilTime LocalClock() {
    // Both clocks raise one counter, so a header that reads each of them once leaves it at 2.
    ++clockReads;
    return localNow;
  }
  CivilTime UtcClock() {
    ++clockReads;
    return utcNow;
  }

  ScratchFolder folder;
  FrameState frame;
  WriterSettings settings;
  RecordingQuestion question;
  int clockReads = 0;
  CivilTime localNow{2024, 3, 9, 23, 29, 58, 0};
  CivilTime utcNow{2024, 3, 10, 4, 29, 58, 0};
  // The context refers to frame and settings rather than copying them: tests change both later and
  // the written file follows. They are therefore declared ahead of it, and the clocks read
  // localNow and utcNow at the time of the call.
  WriterContext context{frame, settings, [this] { return LocalClock(); }, [this] { return UtcClock(); }};
  bool Continue = true;
};

// --- Header -----------------------------------------------------------------------------------------

std::vector<std::string> ExpectedCards(const std::string& bitpix, const std::string& naxis1,
                                       const std::string& dataMax, const std::string& meaning) {
  // The arguments bring their own leading spaces, two characters for BITPIX, one for NAXIS1 and
  // three for DATAMAX, so that each number ends in column 30. Slots 10 and 15 show the planned
  // time, slot 17 the UTC clock's date and slot 19 the local clock, which is still on the day
  // before.
  return {
      "SIMPLE  =                    T",
      "BITPIX  =                   " + bitpix,
      "NAXIS   =                    2",
      "NAXIS1  =                    " + naxis1,
      "NAXIS2  =                    2",
      "DATAMAX =                  " + dataMax,
      "DATAMIN =                    0",
      "THRESH  =                  " + dataMax,
      "THRESL  =                    0",
      "DATE-OBS= '2024-03-09T21:05:07'",
      "OBJECT  = 'M42'",
      "TELESCOP= 'C8'",
      "INSTRUME= 'QuickCam'",
      "OBSERVER= 'Anne'",
      "COMMENT  2024-03-09 21:05:07 UTC",
      "COMMENT   seeing 3",
      "DATE    = '2024-03-10'",
      "HISTORY   Original: /films/m42/i0001.bmp",
      "HISTORY   FITS Convertion by Vantelor  2024-03-09 23:29:58",
      meaning,
      "END      ",
  };
}

void ExpectHeader(const Bytes& file, const std::vector<std::string>& cards) {
  // ASSERT leaves this function alone, so the calling test goes on after a file that is too short.
  ASSERT_GE(file.size(), kFitsBlockSize);
  for (int slot = 1; slot <= static_cast<int>(kFitsCardsPerBlock); ++slot) {
    // Slots behind the given cards must be blank up to the end of the block; cards past the 36th
    // would go unchecked.
    const std::string expected = slot <= static_cast<int>(cards.size()) ? cards[slot - 1] : "";
    EXPECT_EQ(Slot(file, slot), Padded(expected)) << "slot " << slot;
  }
}

struct HeaderCase {
  int Mode;
  int Depth;
  std::string Bitpix;
  std::string DataMax;  // DATAMAX and THRESH
  std::string Meaning;
};

TEST_F(FitsWriterTest, HeaderHoldsTheTwentyOneCardsByModeAndDepth) {
  const std::vector<HeaderCase> cases{
      {0, 8, " 8", " 63", "HISTORY   Pixels values range from 0 (black) to 63 (white) "},
      {0, 16, "16", " 63", "HISTORY   Pixels values range from 0 (black) to 63 (white) "},
      {1, 8, " 8", "255", "HISTORY   Pixels values are mean from original RGB "},
      {1, 16, "16", "255", "HISTORY   Pixels values are mean from original RGB "},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.Mode) + ", depth " + std::to_string(c.Depth));
    c.Mode == 0 ? UseIndexFrame() : UseColourFrame(FrameFormat::Bit24);
    settings.ColourMode = c.Mode;
    settings.FitsDepth = c.Depth;
    clockReads = 0;
    Fits(folder / "i0001");
    EXPECT_EQ(clockReads, 2);
    ExpectHeader(ReadFileBytes(folder / "i0001.fit"), ExpectedCards(c.Bitpix, "3", c.DataMax, c.Meaning));
  }
}

TEST_F(FitsWriterTest, LayerFilesShareOneHeaderButThePixelMeaning) {
  UseColourFrame(FrameFormat::Bit24);
  settings.ColourMode = 2;
  settings.FitsDepth = 16;
  Layers(folder / "i", "0001");
  // Three files but still two clock reads: the writing time is taken once for the set, so the
  // files cannot disagree about it.
  EXPECT_EQ(clockReads, 2);
  const std::vector<std::pair<std::string, std::string>> files{
      {"i_r0001.fit", "HISTORY   Pixels values are the RED layer from original RGB  "},
      {"i_g0001.fit", "HISTORY   Pixels values are the GREEN layer from original RGB    "},
      {"i_b0001.fit", "HISTORY   Pixels values are the BLUE layer from original RGB     "},
  };
  for (const auto& [name, meaning] : files) {
    SCOPED_TRACE(name);
    ExpectHeader(ReadFileBytes(folder / name), ExpectedCards("16", "3", "255", meaning));
  }
  EXPECT_EQ(folder.Names(), (std::set<std::string>{"i_r0001.fit", "i_g0001.fit", "i_b0001.fit"}));
}

// Precise time: DATE-OBS in slot 10 gains its milliseconds, the time cards come after slot 20.
std::vector<std::string> PreciseCards(std::vector<std::string> cards, bool withExposure) {
  // Index 9 is slot 10. The expected start is already rounded, and the end is counted from it:
  // 07.250 + 0.1 = 07.350.
  cards[9] = "DATE-OBS= '2024-03-09T21:05:07.250' / start of observation, UTC";
  cards.pop_back();  // END moves behind the new cards
  cards.push_back("TIMESYS = 'UTC'                / time scale of the dates");
  if (withExposure) {
    cards.push_back("EXPTIME =                  0.1 / [s] exposure time");
    cards.push_back("DATE-END= '2024-03-09T21:05:07.350' / end of observation, UTC");
  }
  cards.push_back("BUNIT   = 'adu'                / camera counts");
  cards.push_back("DATE-BEG= '2024-03-09T21:05:07.250' / start of exposure, UTC");
  if (withExposure) cards.push_back("DATE-AVG= '2024-03-09T21:05:07.300000' / middle of exposure, UTC");
  // Day 60378 is 2024-03-09, and 21:05:07.250 is 75907.25 s into it: 75907.25 / 86400 =
  // 0.878556134259. The middle of the exposure lies 0.05 s later.
  cards.push_back("MJD-OBS =   60378.878556134259 / [d] MJD of DATE-OBS");
  if (withExposure) {
    cards.push_back("MJD-AVG =   60378.878556712963 / [d] MJD of DATE-AVG");
    cards.push_back("XPOSURE =                  0.1 / [s] exposure time");
  }
  // END now stands in slot 25, or in slot 30 with an exposure, so one block still holds the
  // header.
  cards.push_back("END      ");
  return cards;
}

TEST_F(FitsWriterTest, PreciseTimeAddsTheTimeCardsBetweenTheTwentyCardsAndEnd) {
  // 2024-03-09 21:05:07.2498 UTC: DATE-OBS rounds it to the millisecond, slot 15 keeps the second.
  context.FrameObsTime = 1710018307'249'800'000;
  settings.PreciseTime = true;
  UseColourFrame(FrameFormat::Bit24);
  for (const bool withExposure : {false, true}) {
    SCOPED_TRACE(withExposure ? "with an exposure" : "without an exposure");
    // With no exposure set, the five cards computed from it must be absent and the others close
    // up.
    settings.Exposure = withExposure ? std::optional<RationalSeconds>(RationalSeconds{1, 10}) : std::nullopt;
    settings.ColourMode = 1;
    Fits(folder / "p");
    ExpectHeader(ReadFileBytes(folder / "p.fit"),
                 PreciseCards(ExpectedCards(" 8", "3", "255", "HISTORY   Pixels values are mean from original RGB "),
                              withExposure));
    settings.ColourMode = 2;
    Layers(folder / "p", "");
    for (const auto& [name, meaning] : std::vector<std::pair<std::string, std::string>>{
             {"p_r.fit", "HISTORY   Pixels values are the RED layer from original RGB  "},
             {"p_b.fit", "HISTORY   Pixels values are the BLUE layer from original RGB     "}}) {
      SCOPED_TRACE(name);
      ExpectHeader(ReadFileBytes(folder / name), PreciseCards(ExpectedCards(" 8", "3", "255", meaning), withExposure));
    }
  }
}

TEST_F(FitsWriterTest, DateIsTheUtcDateOfWritingOnEitherSideOfGreenwich) {
  struct ZoneCase {
    std::string Zone;
    CivilTime Local, Utc;
    std::string Date, History;
  };
  // The zone is only a label; the two clocks are given outright. In New York the local day is one
  // behind UTC and in Tokyo one ahead, so a DATE taken from the local clock would give 12-21 or
  // 12-23.
  const std::vector<ZoneCase> cases{
      {"America/New_York, 04:29 UTC", {2026, 12, 21, 23, 29, 0, 0}, {2026, 12, 22, 4, 29, 0, 0}, "2026-12-22",
       "2026-12-21 23:29:00"},
      {"Asia/Tokyo, 15:30 UTC", {2026, 12, 23, 0, 30, 0, 0}, {2026, 12, 22, 15, 30, 0, 0}, "2026-12-22",
       "2026-12-23 00:30:00"},
  };
  UseColourFrame(FrameFormat::Bit24);
  for (const ZoneCase& c : cases) {
    SCOPED_TRACE(c.Zone);
    localNow = c.Local;
    utcNow = c.Utc;
    Fits(folder / "z");
    const Bytes file = ReadFileBytes(folder / "z.fit");
    EXPECT_EQ(Slot(file, 17), Padded("DATE    = '" + c.Date + "'"));
    EXPECT_EQ(Slot(file, 19), Padded("HISTORY   FITS Convertion by Vantelor  " + c.History));
  }
}

TEST_F(FitsWriterTest, NaxisValuesEndInColumnThirty) {
  // Only the header is looked at, so the bitmap is not filled. Values of four, three, two and one
  // digits must all end in the same column.
  frame.CurrentFrame.Reset(FrameFormat::Bit8, 1024, 320);
  frame.FrameWidth = 1024;
  frame.FrameHeight = 320;
  Fits(folder / "wide");
  Bytes file = ReadFileBytes(folder / "wide.fit");
  EXPECT_EQ(Slot(file, 4), Padded("NAXIS1  =                 1024"));
  EXPECT_EQ(Slot(file, 5), Padded("NAXIS2  =                  320"));

  frame.CurrentFrame.Reset(FrameFormat::Bit8, 80, 1);
  frame.FrameWidth = 80;
  frame.FrameHeight = 1;
  Fits(folder / "narrow");
  file = ReadFileBytes(folder / "narrow.fit");
  EXPECT_EQ(Slot(file, 4), Padded("NAXIS1  =                   80"));
  EXPECT_EQ(Slot(file, 5), Padded("NAXIS2  =                    1"));
}

struct TextCase {
  std::string Name;
  std::function<void(WriterSettings&, FrameState&)> Set;
  int Slot;
  std::string Card;
};

TEST_F(FitsWriterTest, TextsAreQuotedConvertedToAsciiAndCut) {
  // The odd last letter shows whether the end of the text survived.
  const std::string letters65 = std::string(64, 'a') + "z";
  const std::string letters70 = std::string(67, 'b') + "XYZ";
  // 81 characters behind a 20-character prefix would make 101, so the card keeps the first 60 of
  // the path.
  const std::string longPath = "/films/" + std::string(60, 'p') + "/frame0001.bmp";
  const std::vector<TextCase> cases{
      {"empty object", [](WriterSettings& s, FrameState&) { s.ObjectName = ""; }, 11, "OBJECT  = ''"},
      {"empty telescope", [](WriterSettings& s, FrameState&) { s.Telescope = ""; }, 12, "TELESCOP= ''"},
      {"empty instrument", [](WriterSettings& s, FrameState&) { s.Instrument = ""; }, 13, "INSTRUME= ''"},
      {"empty observer", [](WriterSettings& s, FrameState&) { s.Observer = ""; }, 14, "OBSERVER= ''"},
      {"empty comment", [](WriterSettings& s, FrameState&) { s.Comment = ""; }, 16, "COMMENT   "},
      // 65 characters put the closing quote in column 77.
      {"65-character object", [&](WriterSettings& s, FrameState&) { s.ObjectName = letters65; }, 11,
       "OBJECT  = '" + letters65 + "'"},
      // 70 characters are cut to 68, so that the closing quote stands in column 80.
      {"70-character object", [&](WriterSettings& s, FrameState&) { s.ObjectName = letters70; }, 11,
       "OBJECT  = '" + std::string(67, 'b') + "X'"},
      {"65-character comment", [&](WriterSettings& s, FrameState&) { s.Comment = letters65; }, 16,
       "COMMENT   " + letters65},
      {"quote", [](WriterSettings& s, FrameState&) { s.ObjectName = "d'Orion"; }, 11, "OBJECT  = 'd''Orion'"},
      // A doubled quote that would reach column 80 is left out whole.
      {"quote at the cut", [](WriterSettings& s, FrameState&) { s.Observer = std::string(67, 'o') + "'x"; },
       14, "OBSERVER= '" + std::string(67, 'o') + "'"},
      {"accented object", [](WriterSettings& s, FrameState&) { s.ObjectName = "Nébuleuse d’Orion"; }, 11,
       "OBJECT  = 'Nebuleuse d''Orion'"},
      {"accented comment", [](WriterSettings& s, FrameState&) { s.Comment = "ciel dégagé ★"; }, 16,
       "COMMENT   ciel degage ?"},
      {"accented path", [](WriterSettings&, FrameState& f) { f.CurrentFramePath = "/films/Été/i1.bmp"; }, 18,
       "HISTORY   Original: /films/Ete/i1.bmp"},
      {"long path", [&](WriterSettings&, FrameState& f) { f.CurrentFramePath = longPath; }, 18,
       ("HISTORY   Original: " + longPath).substr(0, 80)},
      {"long path leaves the stamp", [&](WriterSettings&, FrameState& f) { f.CurrentFramePath = longPath; },
       19, "HISTORY   FITS Convertion by Vantelor  2024-03-09 23:29:58"},
  };
  UseColourFrame(FrameFormat::Bit24);
  // Restored before each case, so that one case's text does not reach the next.
  const WriterSettings baseSettings = settings;
  const std::string basePath = frame.CurrentFramePath;
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.Name);
    settings = baseSettings;
    frame.CurrentFramePath = basePath;
    c.Set(settings, frame);
    clockReads = 0;
    Fits(folder / "t");
    const Bytes file = ReadFileBytes(folder / "t.fit");
    EXPECT_EQ(Slot(file, c.Slot), Padded(c.Card));
    // The next card always stands in its own slot.
    if (c.Slot < 20) {
      // END in slot 21 shows that no text, however long, spilled into a further card.
      EXPECT_EQ(Slot(file, 21), Padded("END      "));
    }
  }
}

// --- Data ------------------------------------------------------------------------------------------

struct DataCase {
  std::string Name;
  int Mode;
  FrameFormat Format;
};

TEST_F(FitsWriterTest, DataHoldsTheSamplesBottomRowFirstAtBothDepths) {
  const std::vector<DataCase> cases{
      {"mode 0, 8-bit frame", 0, FrameFormat::Bit8},
      {"mode 1, 8-bit frame", 1, FrameFormat::Bit8},
      {"mode 1, 24-bit frame", 1, FrameFormat::Bit24},
      {"mode 1, 32-bit frame", 1, FrameFormat::Bit32},
  };
  for (const DataCase& c : cases) {
    for (const int depth : {8, 16}) {
      SCOPED_TRACE(c.Name + ", depth " + std::to_string(depth));
      c.Format == FrameFormat::Bit8 ? UseIndexFrame() : UseColourFrame(c.Format);
      settings.ColourMode = c.Mode;
      settings.FitsDepth = depth;
      Fits(folder / "d");
      const Bytes file = ReadFileBytes(folder / "d.fit");
      // Colour frames are expected as means at either pixel width; an 8-bit frame gives reversed
      // indices in mode 0 and plain ones in mode 1.
      const Bytes& samples = c.Format != FrameFormat::Bit8 ? kColourMean : c.Mode == 0 ? kIndexMono : kIndexMean;
      // The data starts at the second block, as the header fills exactly one. Comparing up to the
      // end of the file covers the fill and the length too.
      EXPECT_EQ(Bytes(file.begin() + kFitsBlockSize, file.end()), DataBlocks(samples, depth));
    }
  }
}

TEST_F(FitsWriterTest, LayerFilesHoldTheirOwnLayer) {
  for (const FrameFormat format : {FrameFormat::Bit24, FrameFormat::Bit32}) {
    for (const int depth : {8, 16}) {
      SCOPED_TRACE(std::string(format == FrameFormat::Bit24 ? "24" : "32") + "-bit frame, depth " +
                   std::to_string(depth));
      UseColourFrame(format);
      settings.ColourMode = 2;
      settings.FitsDepth = depth;
      Layers(folder / "i", "7");
      // Each layer holds one byte of the pixel: for the top left one, {10, 20, 31}, red is 31,
      // green 20 and blue 10. It is the fourth sample, as the bottom row comes first.
      const std::vector<std::pair<std::string, Bytes>> files{
          {"i_r7.fit", kColourRed}, {"i_g7.fit", kColourGreen}, {"i_b7.fit", kColourBlue}};
      for (const auto& [name, samples] : files) {
        const Bytes file = ReadFileBytes(folder / name);
        EXPECT_EQ(Bytes(file.begin() + kFitsBlockSize, file.end()), DataBlocks(samples, depth)) << name;
      }
    }
  }
}

TEST_F(FitsWriterTest, Value255At16BitsIsZeroThenFF) {
  UseWhiteFrame(FrameFormat::Bit24, 1, 1);
  settings.FitsDepth = 16;
  Fits(folder / "w");
  const Bytes file = ReadFileBytes(folder / "w.fit");
  ASSERT_EQ(file.size(), 2 * kFitsBlockSize);
  EXPECT_EQ(file[kFitsBlockSize], 0x00);
  EXPECT_EQ(file[kFitsBlockSize + 1], 0xFF);
  EXPECT_EQ(file[kFitsBlockSize + 2], 0x00);
}

struct LengthCase {
  int Width;
  int Height;
  // Blocks of the whole file, the header's one included.
  std::size_t Blocks8;
  std::size_t Blocks16;
};

TEST_F(FitsWriterTest, FileLengthIsWholeBlocksWithZeroFilledLastBlock) {
  // 48 x 60 is 2880 samples and fills one block exactly at 8 bits, so no extra block may follow;
  // at 16 bits it fills two. 36 x 40 fills one exactly at 16 bits. A 0 x 0 frame has a header and
  // no data block.
  const std::vector<LengthCase> cases{
      {0, 0, 1, 1},       {1, 1, 2, 2},       {48, 60, 2, 3},     {36, 40, 2, 2},
      {160, 120, 8, 15},  {320, 240, 28, 55}, {640, 480, 108, 215},
  };
  for (const LengthCase& c : cases) {
    for (const int depth : {8, 16}) {
      SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height) + ", depth " + std::to_string(depth));
      UseWhiteFrame(FrameFormat::Bit24, c.Width, c.Height);
      settings.FitsDepth = depth;
      Fits(folder / "len");
      const Bytes file = ReadFileBytes(folder / "len.fit");
      ASSERT_EQ(file.size(), kFitsBlockSize * (depth == 8 ? c.Blocks8 : c.Blocks16));
      // Every sample is 255; the bytes behind the last one are zero.
      const std::size_t dataEnd = kFitsBlockSize + static_cast<std::size_t>(c.Width * c.Height) * (depth / 8);
      // Counted rather than expected one by one, so a wrong file gives one failure and not
      // thousands.
      std::size_t wrong = 0;
      for (std::size_t i = kFitsBlockSize; i < file.size(); ++i) {
        // At 16 bits the low byte of a sample lies at an odd distance from the start of the data,
        // and only it is 0xFF.
        const bool lowByte = depth == 8 || (i - kFitsBlockSize) % 2 == 1;
        const std::uint8_t expected = i < dataEnd && lowByte ? 0xFF : 0x00;
        if (file[i] != expected) ++wrong;
      }
      EXPECT_EQ(wrong, 0u);
    }
  }
}

// --- Overwrite question ----------------------------------------------------------------------------

struct OverwriteCase {
  Answer Reply;
  bool Replaced;
  // False tells the caller to stop: No ends the run, whereas Skip leaves out this frame alone.
  bool ContinueAfter;
};

const std::vector<OverwriteCase> kOverwriteCases{
    {Answer::Yes, true, true},
    {Answer::No, false, false},
    {Answer::Skip, false, true},
};

TEST_F(FitsWriterTest, AsksOnlyAboutAnExistingFile) {
  UseColourFrame(FrameFormat::Bit24);
  Fits(folder / "new");
  EXPECT_TRUE(question.Asked.empty());
  EXPECT_TRUE(fs::exists(folder / "new.fit"));

  // A folder of that name is no file to ask about; the attempt to create fails instead.
  fs::create_directory(folder / "dir.fit");
  EXPECT_THROW(Fits(folder / "dir"), IoError);
  EXPECT_TRUE(question.Asked.empty());

  // 100 bytes are less than a block, so the length alone tells the earlier file from a new one.
  const Bytes earlier(100, 0x5A);
  for (const OverwriteCase& c : kOverwriteCases) {
    SCOPED_TRACE(static_cast<int>(c.Reply));
    WriteFileBytes(folder / "old.fit", earlier);
    question.Asked.clear();
    question.Reply = c.Reply;
    Continue = c.Reply != Answer::Yes;  // Yes must set it, No must clear it, Skip must leave it
    Fits(folder / "old");
    EXPECT_EQ(question.Asked, std::vector<std::string>{folder / "old.fit"});
    EXPECT_EQ(Continue, c.ContinueAfter);
    const Bytes after = ReadFileBytes(folder / "old.fit");
    if (c.Replaced) {
      EXPECT_EQ(after.size(), 2 * kFitsBlockSize);
    } else {
      EXPECT_EQ(after, earlier);
    }
    // A temporary left behind would show here, whatever the answer was.
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"new.fit", "dir.fit", "old.fit"}));
  }
}

TEST_F(FitsWriterTest, LayersAskOnlyAboutTheRedFile) {
  UseColourFrame(FrameFormat::Bit24);
  settings.ColourMode = 2;
  const Bytes earlier(100, 0x5A);
  for (const OverwriteCase& c : kOverwriteCases) {
    SCOPED_TRACE(static_cast<int>(c.Reply));
    // All three exist, yet one answer given about the red file has to decide for the whole set.
    for (const char* name : {"i_r1.fit", "i_g1.fit", "i_b1.fit"}) WriteFileBytes(folder / name, earlier);
    question.Asked.clear();
    question.Reply = c.Reply;
    Continue = true;
    Layers(folder / "i", "1");
    EXPECT_EQ(question.Asked, std::vector<std::string>{folder / "i_r1.fit"});
    EXPECT_EQ(Continue, c.ContinueAfter);
    for (const char* name : {"i_r1.fit", "i_g1.fit", "i_b1.fit"}) {
      const Bytes after = ReadFileBytes(folder / name);
      if (c.Replaced) {
        EXPECT_EQ(after.size(), 2 * kFitsBlockSize) << name;
      } else {
        EXPECT_EQ(after, earlier) << name;
      }
    }
    EXPECT_EQ(folder.Names().size(), 3u);
  }

  // Green and blue files beside a missing red one are replaced without a question.
  fs::remove(folder / "i_r1.fit");
  // Reply still stands at Skip from the last case, and green and blue still hold the 100 earlier
  // bytes; a question here would leave them so and fail the sizes below.
  question.Asked.clear();
  Layers(folder / "i", "1");
  EXPECT_TRUE(question.Asked.empty());
  for (const char* name : {"i_r1.fit", "i_g1.fit", "i_b1.fit"}) {
    EXPECT_EQ(ReadFileBytes(folder / name).size(), 2 * kFitsBlockSize) << name;
  }
}

// --- Failures ---------------------------------------------------------------------------------------

void ExpectIoError(const std::function<void()>& write, const std::string& message) {
  // An exception of another type is not caught here and fails the test through the framework.
  try {
    write();
    ADD_FAILURE() << "no error, expected " << message;
  } catch (const IoError& error) {
    EXPECT_EQ(std::string(error.what()), message);
  }
}

TEST_F(FitsWriterTest, FileErrorsLeaveNoTemporaryAndEarlierFilesIntact) {
  UseColourFrame(FrameFormat::Bit24);
  // The folder is not created on the way: a path into a missing one is refused, and nothing
  // appears.
  ExpectIoError([&] { Fits(folder / "missing/i0001"); }, "Invalid filename");
  EXPECT_TRUE(folder.Names().empty());

  fs::create_directory(folder / "taken.fit");
  ExpectIoError([&] { Fits(folder / "taken"); }, "File access denied");
  EXPECT_EQ(folder.Names(), std::set<std::string>{"taken.fit"});

  // The blue file cannot be made: neither the red nor the green one appears or changes.
  settings.ColourMode = 2;
  const Bytes earlier(100, 0x5A);
  WriteFileBytes(folder / "l_r1.fit", earlier);
  // Blue is the last of the three paths, so a writer that put each file in place as soon as it was
  // done would have replaced red by the time this folder stops it.
  fs::create_directory(folder / "l_b1.fit");
  question.Reply = Answer::Yes;
  ExpectIoError([&] { Layers(folder / "l", "1"); }, "File access denied");
  EXPECT_EQ(ReadFileBytes(folder / "l_r1.fit"), earlier);
  EXPECT_EQ(folder.Names(), (std::set<std::string>{"taken.fit", "l_r1.fit", "l_b1.fit"}));
}

TEST_F(FitsWriterTest, DiskFullPartwayLeavesTheEarlierFile) {
  VANTELOR_POSIX_ONLY("a file-size limit stands in for a full disk");
  UseWhiteFrame(FrameFormat::Bit24, 320, 240);
  const Bytes earlier(100, 0x5A);
  WriteFileBytes(folder / "full.fit", earlier);
  // The frame needs 28 blocks, 80640 bytes, so a limit of 10000 leaves room for the header and
  // some of the data before writing fails.
  EXPECT_EQ(testing::ErrorUnderFileSizeLimit(10000, [&] { Fits(folder / "full"); }), "Disk full");
  EXPECT_EQ(ReadFileBytes(folder / "full.fit"), earlier);
  EXPECT_EQ(folder.Names(), std::set<std::string>{"full.fit"});

  settings.ColourMode = 2;
  WriteFileBytes(folder / "f_r1.fit", earlier);
  // Only a red file existed before, so new green or blue files, or temporaries, would show in the
  // names.
  EXPECT_EQ(testing::ErrorUnderFileSizeLimit(10000, [&] { Layers(folder / "f", "1"); }), "Disk full");
  EXPECT_EQ(ReadFileBytes(folder / "f_r1.fit"), earlier);
  EXPECT_EQ(folder.Names(), (std::set<std::string>{"full.fit", "f_r1.fit"}));
}

TEST_F(FitsWriterTest, ScanLineBoundStopsATooWideFrameBeforeAnyFile) {
  for (const int mode : {1, 2}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    settings.ColourMode = mode;
    // At three bytes a pixel 10923 pixels make a line of 32769 bytes and are refused, while 10922
    // make 32766 and pass; both sides of the bound are tried.
    UseWhiteFrame(FrameFormat::Bit24, 10923, 1);
    try {
      mode == 1 ? Fits(folder / "x") : Layers(folder / "x", "");
      ADD_FAILURE() << "no range error";
    } catch (const RangeError& error) {
      EXPECT_EQ(std::string(error.what()), "Range check error");
    }
    EXPECT_TRUE(folder.Names().empty());

    UseWhiteFrame(FrameFormat::Bit24, 10922, 1);
    mode == 1 ? Fits(folder / "x") : Layers(folder / "x", "");
    const std::string name = mode == 1 ? "x.fit" : "x_r.fit";
    EXPECT_EQ(ReadFileBytes(folder / name).size(), kFitsBlockSize * 5);  // 10922 bytes: 4 data blocks
    // The next round expects an empty folder. Removing a name that does not exist is no error, so
    // both modes can share these lines.
    fs::remove_all(folder / "x.fit");
    for (const char* layer : {"x_r.fit", "x_g.fit", "x_b.fit"}) fs::remove(folder / layer);
  }
}

// --- Outside readers --------------------------------------------------------------------------------

TEST_F(FitsWriterTest, FitsverifyFindsNoErrorAndNoWarning) {
  VANTELOR_POSIX_ONLY("the outside tools run on the build machine; ./test compares the Windows build's files with the Linux build's");
  if (access(kFitsVerify, X_OK) != 0) GTEST_SKIP() << kFitsVerify << " is not installed";
  UseColourFrame(FrameFormat::Bit32);
  settings.ObjectName = "d'Orion";
  std::vector<std::string> files;
  for (const int depth : {8, 16}) {
    settings.FitsDepth = depth;
    settings.ColourMode = 1;
    Fits(folder / ("mean" + std::to_string(depth)));
    files.push_back(folder / ("mean" + std::to_string(depth) + ".fit"));
    settings.ColourMode = 2;
    Layers(folder / ("layer" + std::to_string(depth)), "");
    files.push_back(folder / ("layer" + std::to_string(depth) + "_g.fit"));
  }
  // A 0 x 0 frame gives a file of the header alone. The loop ends in mode 2, so the mode is set
  // back for a single file.
  UseWhiteFrame(FrameFormat::Bit24, 0, 0);
  settings.ColourMode = 1;
  Fits(folder / "empty");
  files.push_back(folder / "empty.fit");
  for (const std::string& file : files) {
    const CommandResult result = RunCommand(std::string(kFitsVerify) + " '" + file + "'");
    EXPECT_NE(result.Output.find("Verification found 0 warning(s) and 0 error(s)"), std::string::npos)
        << result.Output;
  }
}

// astropy's Time finds every time card where DATE-OBS and the exposure put it, to the microsecond:
// starts on half a millisecond and across midnight, exposures of whole and of endless decimals.
TEST_F(FitsWriterTest, AstropyFindsEveryTimeCardFromDateObs) {
  VANTELOR_POSIX_ONLY("the outside tools run on the build machine; ./test compares the Windows build's files with the Linux build's");
  if (!FitsTestHasAstropy()) GTEST_SKIP() << kPython << " with astropy is not available";
  const std::string script = std::string(VANTELOR_SOURCE_DIR) + "/tests/formats/check_fits_time.py";
  UseColourFrame(FrameFormat::Bit24);
  settings.PreciseTime = true;
  // The first start rounds up to .250, the second lies on a half millisecond and the third is 0.4
  // ms short of midnight, so its DATE-OBS falls on the next day.
  const UnixNanos starts[] = {1710018307'249'800'000, 1710018307'999'500'000, 1710028799'999'600'000};
  const std::optional<RationalSeconds> exposures[] = {std::nullopt, RationalSeconds{1, 30}, RationalSeconds{1, 8},
                                                      RationalSeconds{1, 3406}, RationalSeconds{90, 1}};
  std::string files;
  std::string expected;
  int n = 0;
  for (const UnixNanos start : starts) {
    for (const auto& exposure : exposures) {
      context.FrameObsTime = start;
      settings.Exposure = exposure;
      // Numbered names keep all 15 files side by side, so one run of the script checks them all;
      // the expected lines follow the order of the arguments.
      const std::string name = folder / std::string("t").append(std::to_string(++n));
      Fits(name);
      const std::string file = name + ".fit";
      files.append(" '").append(file).append("'");
      expected.append(file).append(" OK\n");
    }
  }
  const CommandResult result = RunCommand(std::string(kPython) + " '" + script + "'" + files);
  EXPECT_EQ(result.Output, expected);
}

TEST_F(FitsWriterTest, FitsverifyAcceptsEveryTimeCard) {
  VANTELOR_POSIX_ONLY("the outside tools run on the build machine; ./test compares the Windows build's files with the Linux build's");
  if (access(kFitsVerify, X_OK) != 0) GTEST_SKIP() << kFitsVerify << " is not installed";
  UseColourFrame(FrameFormat::Bit24);
  context.FrameObsTime = 1710018307'249'800'000;
  settings.PreciseTime = true;
  for (const bool withExposure : {false, true}) {
    settings.Exposure = withExposure ? std::optional<RationalSeconds>(RationalSeconds{1, 30}) : std::nullopt;
    for (const int depth : {8, 16}) {
      settings.FitsDepth = depth;
      const std::string name = "p" + std::to_string(depth) + (withExposure ? "e" : "");
      Fits(folder / name);
      const CommandResult result = RunCommand(std::string(kFitsVerify) + " '" + (folder / name) + ".fit'");
      EXPECT_NE(result.Output.find("Verification found 0 warning(s) and 0 error(s)"), std::string::npos)
          << result.Output;
    }
  }
}

// Checksums: fitsverify and astropy (fits.open with checksum=True, fitscheck) accept every kind of
// file, and refuse it after one flipped byte, in the header or in the data.
TEST_F(FitsWriterTest, OutsideToolsAcceptTheChecksumsAndRefuseAFlippedByte) {
  VANTELOR_POSIX_ONLY("the outside tools run on the build machine; ./test compares the Windows build's files with the Linux build's");
  if (access(kFitsVerify, X_OK) != 0) GTEST_SKIP() << kFitsVerify << " is not installed";
  if (!FitsTestHasAstropy()) GTEST_SKIP() << kPython << " with astropy is not available";
  const std::string script = std::string(VANTELOR_SOURCE_DIR) + "/tests/formats/check_fits_checksum.py";
  settings.Checksum = true;
  std::vector<std::string> files;
  UseColourFrame(FrameFormat::Bit24);
  for (const int depth : {8, 16}) {
    settings.FitsDepth = depth;
    settings.ColourMode = 1;
    Fits(folder / ("m" + std::to_string(depth)));
    files.push_back(folder / ("m" + std::to_string(depth) + ".fit"));
    settings.ColourMode = 2;
    Layers(folder / ("l" + std::to_string(depth)), "");
    for (const char* layer : {"_r", "_g", "_b"}) files.push_back(folder / ("l" + std::to_string(depth) + layer + ".fit"));
  }
  // A header with every card: precise time with an exposure, and a frame of several data blocks.
  settings.ColourMode = 1;
  settings.PreciseTime = true;
  settings.Exposure = RationalSeconds{1, 30};
  context.FrameObsTime = 1710018307'249'800'000;
  // The depth is still 16 from the loop, so 3050 samples make 6100 bytes and three data blocks.
  UseWhiteFrame(FrameFormat::Bit24, 61, 50);
  Fits(folder / "p");
  files.push_back(folder / "p.fit");

  const auto verify = [](const std::string& file) { return RunCommand(std::string(kFitsVerify) + " '" + file + "'"); };
  const auto astropy = [&](const std::string& file) {
    return RunCommand(std::string(kPython) + " '" + script + "' '" + file + "'").Output;
  };
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const Bytes bytes = ReadFileBytes(file);
    // A file without checksum cards could pass with nothing to compare, so their presence is made
    // sure of first.
    ASSERT_NE(std::string(bytes.begin(), bytes.begin() + 2880).find("CHECKSUM= '"), std::string::npos);
    const CommandResult good = verify(file);
    EXPECT_NE(good.Output.find("Verification found 0 warning(s) and 0 error(s)"), std::string::npos) << good.Output;
    EXPECT_EQ(astropy(file), file + " OK\n");
  }
  // One flipped bit in a sample, then one in the OBJECT text.
  for (const std::size_t offset : {std::size_t{2880 + 1}, std::size_t{10 * 80 + 12}}) {
    SCOPED_TRACE(offset);
    Bytes bytes = ReadFileBytes(folder / "m16.fit");
    bytes[offset] ^= 0x01;
    const std::string bad = folder / "bad.fit";
    WriteFileBytes(bad, bytes);
    const CommandResult refused = verify(bad);
    EXPECT_EQ(refused.Output.find("Verification found 0 warning(s) and 0 error(s)"), std::string::npos)
        << refused.Output;
    // Holds only if the output begins with the path and BAD; the text after that is left open.
    EXPECT_EQ(astropy(bad).rfind(bad + " BAD", 0), 0u);
  }
}

TEST_F(FitsWriterTest, AstropyReadsThePreciseTimesInUtcAndOpensTheFileAsCcdData) {
  VANTELOR_POSIX_ONLY("the outside tools run on the build machine; ./test compares the Windows build's files with the Linux build's");
  if (!FitsTestHasAstropy()) GTEST_SKIP() << kPython << " with astropy is not available";
  const std::string script = std::string(VANTELOR_SOURCE_DIR) + "/tests/formats/read_fits_time.py";
  UseColourFrame(FrameFormat::Bit24);
  context.FrameObsTime = 1710018307'249'800'000;
  settings.PreciseTime = true;
  settings.Exposure = RationalSeconds{1, 25};
  settings.FitsDepth = 16;
  Fits(folder / "t");
  const CommandResult result = RunCommand(std::string(kPython) + " '" + script + "' '" + (folder / "t.fit") + "'");
  EXPECT_EQ(result.Status, 0) << result.Output;
  // The start is DATE-OBS as rounded to .250, and 1/25 s later is .290. The shape is rows by
  // columns, and the samples keep the file's order, bottom row first.
  EXPECT_EQ(result.Output,
            "START=2024-03-09T21:05:07.250 utc\n"
            "END=2024-03-09T21:05:07.290 utc\n"
            "EXPOSURE=0.040 s\n"
            "CCD=adu 2x3 [0 255 50 20 254 2]\n");
}

TEST_F(FitsWriterTest, AstropyReadsTheHeaderValuesAndSamples) {
  VANTELOR_POSIX_ONLY("the outside tools run on the build machine; ./test compares the Windows build's files with the Linux build's");
  if (!FitsTestHasAstropy()) GTEST_SKIP() << kPython << " with astropy is not available";
  const std::string script = std::string(VANTELOR_SOURCE_DIR) + "/tests/formats/read_fits.py";
  settings.ObjectName = "d'Orion";
  settings.Observer = "Hélène";
  // The script prints the values in the order of these keys, then BITPIX, the shape and the
  // samples, so this list and the expected text change together. The leading space parts the list
  // from the file name.
  const std::string keys = " OBJECT OBSERVER DATE-OBS DATE NAXIS1 NAXIS2 DATAMAX";
  const std::string fixed =
      "OBJECT=d'Orion\nOBSERVER=Helene\nDATE-OBS=2024-03-09T21:05:07\nDATE=2024-03-10\nNAXIS1=3\nNAXIS2=2\n";
  const auto data = [](const Bytes& samples) {
    std::string text = "DATA=";
    for (std::size_t i = 0; i < samples.size(); ++i) {
      if (i > 0) text += ' ';
      // to_string takes the byte as an integer; appending it directly would add a character.
      text += std::to_string(samples[i]);
    }
    text += '\n';
    return text;
  };
  struct AstropyCase {
    std::string Name;
    int Mode;
    std::string File;
    std::string DataMax;
    Bytes Samples;
  };
  const std::vector<AstropyCase> cases{
      {"mono", 0, "m.fit", "63", kIndexMono},
      {"mean", 1, "a.fit", "255", kColourMean},
      {"blue layer", 2, "l_b.fit", "255", kColourBlue},
  };
  for (const AstropyCase& c : cases) {
    for (const int depth : {8, 16}) {
      SCOPED_TRACE(c.Name + ", depth " + std::to_string(depth));
      c.Mode == 0 ? UseIndexFrame() : UseColourFrame(FrameFormat::Bit24);
      settings.ColourMode = c.Mode;
      settings.FitsDepth = depth;
      clockReads = 0;
      // Fits adds .fit itself, so only the first letter of the file name goes in; Layers writes
      // all three files, of which the blue one is read.
      c.Mode == 2 ? Layers(folder / "l", "") : Fits(folder / c.File.substr(0, 1));
      const CommandResult result = RunCommand(std::string(kPython) + " '" + script + "' '" + (folder / c.File) + "'" + keys);
      EXPECT_EQ(result.Status, 0);
      EXPECT_EQ(result.Output, fixed + "DATAMAX=" + c.DataMax + "\nBITPIX=" + std::to_string(depth) +
                                   "\nSHAPE=2,3\n" + data(c.Samples));
    }
  }
}

}  // namespace
}  // namespace vantelor
