// The batch command over part of a film (--frames, --every) or over several films: each frame gives
// the files it gives in a run over the whole film, or over one film holding them all.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/ser_file.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/child_process.h"
#include "tests/support/config_home.h"
#include "tests/support/output_files.h"
#include "tests/support/ser_bytes.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

using testing::ChildResult;

// Builds small SER films in memory, converts them in a child process and compares the results with
// those of a reference run of the same program, so no expected bytes are stored. Film derives
// samples and stamps from the frame's absolute number, which makes a short film identical to the
// same stretch of a longer one. Comparable serves whole files, and ReadSer serves SER files that
// hold different numbers of frames. The last test has no reference run and checks an error
// instead.
constexpr std::int64_t kT0 = 638'000'000'000'000'000;  // 2022-09-28 22:13:20 UTC in SER ticks

// Frames (their samples, 16-bit ones high byte first) and stamps of a SER file, to compare one frame of it with another file's.
struct SerContents {
  std::vector<std::vector<std::uint8_t>> Frames;
  std::vector<std::optional<SerTicks>> Stamps;
};

SerContents ReadSer(const std::string& path) {
  const SerFile file(path);
  SerContents contents;
  // One frame object is refilled on each read, so its samples are copied out before the next.
  SerFrame frame;
  for (std::int32_t k = 0; k < file.FrameCount(); ++k) {
    file.ReadFrame(k, frame);
    std::vector<std::uint8_t> bytes;
    for (std::int32_t y = 0; y < frame.Height(); ++y) {
      if (!frame.IsWide()) {
        const auto row = frame.Row8(y);
        bytes.insert(bytes.end(), row.begin(), row.end());
        continue;
      }
      for (const std::uint16_t sample : frame.Row16(y)) {
        // A sample of 4095 becomes the bytes 15 and 255.
        bytes.push_back(static_cast<std::uint8_t>(sample >> 8));
        bytes.push_back(static_cast<std::uint8_t>(sample & 0xFF));
      }
    }
    contents.Frames.push_back(bytes);
    contents.Stamps.push_back(file.FrameStamp(k));
  }
  return contents;
}

// A file's bytes but the FITS cards that come from the clock (DATE, the conversion stamp) and the
// film's path (HISTORY Original).
std::vector<std::uint8_t> Comparable(const std::string& path) {
  std::vector<std::uint8_t> bytes = testing::ReadFileBytes(path);
  // FITS cards are 80 bytes long, so this cuts bytes 1280 to 1519, the 17th to 19th cards. The
  // positions are fixed: adding or moving a card before them means changing these numbers.
  if (path.ends_with(".fit")) bytes.erase(bytes.begin() + 16 * 80, bytes.begin() + 19 * 80);
  return bytes;
}

class FilmChoiceConvertTest : public ::testing::Test {
 protected:
  // A 12-bit RGB film of `frames` frames of 4 x 3, with stamps.
  static testing::SerSpec Film(int frames, int first = 0) {
    testing::SerSpec layout;
    layout.ColorId = 100;
    layout.Depth = 12;
    layout.Width = 4;
    layout.Height = 3;
    // Film(3, 4) makes frames 4, 5 and 6, the same as the last three of Film(7).
    for (int k = first; k < first + frames; ++k) {
      std::vector<std::uint16_t> samples;
      // 36 samples are 4 x 3 pixels of three colours. The remainder keeps them within 12 bits: k =
      // 3, i = 35 gives 4388, stored as 292.
      for (int i = 0; i < 36; ++i) samples.push_back(static_cast<std::uint16_t>((k * 331 + i * 97) % 4096));
      layout.Frames.push_back(samples);
      // Stamps are 0.4 s apart, so neighbouring frames can share a whole second and differ only in
      // the fraction.
      layout.Trailer.push_back(kT0 + k * 4'000'000);
    }
    return layout;
  }
  std::string WriteFilm(const std::string& name, const testing::SerSpec& layout) {
    const std::string path = films_ / name;
    testing::WriteFileBytes(path, testing::EncodeSer(layout));
    return path;
  }
  static ChildResult Convert(const std::vector<std::string>& films, const testing::TempDir& out,
                             const std::vector<std::string>& args) {
    std::vector<std::string> argv{VANTELOR_CONVERT};
    argv.insert(argv.end(), films.begin(), films.end());
    for (const char* a : {"-q", "--pic", "--fits", "16", "--ser", "-o"}) argv.emplace_back(a);
    argv.push_back(out.Str());
    argv.insert(argv.end(), args.begin(), args.end());
    return testing::RunChild(argv);
  }

  testing::ScopedConfigHome config_;
  testing::TempDir films_;
};

TEST_F(FilmChoiceConvertTest, EachFrameGivesTheFilesOfAWholeRun) {
  const std::string film = WriteFilm("saturn.ser", Film(10));
  // Times come once from the film's stamps and once from a start and an interval. In the second
  // case, counting from the first chosen frame would put frame 3 two intervals early.
  for (const std::vector<std::string>& times : {std::vector<std::string>{"--precise-time"},
                                                 std::vector<std::string>{"--obs-time", "2023-01-20T13:23:00",
                                                                          "--interval", "0,5"}}) {
    SCOPED_TRACE(times.front());
    testing::TempDir whole;
    ASSERT_EQ(Convert({film}, whole, times).ExitCode, 0);
    const SerContents wholeSer = ReadSer(whole / "i.ser");
    // Stops here on a short reference, since the loops below index it up to frame 10.
    ASSERT_EQ(wholeSer.Frames.size(), 10u);

    struct Range {
      std::vector<std::string> Args;
      std::vector<int> Numbers;  // the film's frame numbers, from 1
    };
    // The step counts from the first chosen frame: 2-9 by 3 gives 2, 5 and 8, as 11 is past the
    // end. A range open on one side runs to that end of the film.
    const Range ranges[] = {
        {{"--frames", "3-7"}, {3, 4, 5, 6, 7}},
        {{"--frames", "2-9", "--every", "3"}, {2, 5, 8}},
        {{"--frames", "8-"}, {8, 9, 10}},
        {{"--frames", "-2"}, {1, 2}},
        {{"--every", "4", "-j", "3"}, {1, 5, 9}},
    };
    for (const Range& range : ranges) {
      SCOPED_TRACE(range.Args.front() + " " + range.Args[1]);
      testing::TempDir part;
      std::vector<std::string> args = times;
      args.insert(args.end(), range.Args.begin(), range.Args.end());
      const ChildResult r = Convert({film}, part, args);
      ASSERT_EQ(r.ExitCode, 0) << r.Err;
      std::vector<std::string> expected{"i.ser"};
      for (int n : range.Numbers) {
        for (const char* extension : {".fit", ".pic"}) {
          std::string name = "i";
          name.append(std::to_string(n)).append(extension);
          expected.push_back(name);
        }
      }
      // Names compare as text, so i10.fit comes before i8.fit although frame 10 was added last.
      std::sort(expected.begin(), expected.end());
      ASSERT_EQ(testing::NamesIn(part.Path()), expected);
      for (const std::string& name : expected) {
        // The partial SER file holds fewer frames than the reference, so it is compared frame by
        // frame below.
        if (name != "i.ser") {
          EXPECT_EQ(Comparable(part / name), Comparable(whole / name)) << name;
        }
      }
      // The SER file holds those frames, with their stamps.
      const SerContents partSer = ReadSer(part / "i.ser");
      ASSERT_EQ(partSer.Frames.size(), range.Numbers.size());
      for (std::size_t j = 0; j < range.Numbers.size(); ++j) {
        // For the choice 2, 5, 8, position j = 1 is frame 5, found at index 4 of the whole film.
        const auto k = static_cast<std::size_t>(range.Numbers[j] - 1);
        EXPECT_EQ(partSer.Frames[j], wholeSer.Frames[k]) << "frame " << range.Numbers[j];
        EXPECT_EQ(partSer.Stamps[j], wholeSer.Stamps[k]) << "frame " << range.Numbers[j];
      }
    }
  }
}

TEST_F(FilmChoiceConvertTest, SeveralFilmsGiveTheFilesOfOneFilmHoldingThemAll) {
  testing::SerSpec all = Film(7);
  const std::string whole = WriteFilm("all.ser", all);
  const std::string first = WriteFilm("a.ser", Film(4));
  const std::string second = WriteFilm("b.ser", Film(3, 4));
  // The last choice crosses the join: it takes frames 3 and 5, and frame 5 is the first of b.ser,
  // after the four of a.ser.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--precise-time"}, std::vector<std::string>{"--precise-time", "-j", "3"},
        std::vector<std::string>{"--frames", "3-6", "--every", "2"}}) {
    SCOPED_TRACE(args.back());
    testing::TempDir one;
    ASSERT_EQ(Convert({whole}, one, args).ExitCode, 0);
    testing::TempDir joined;
    const ChildResult r = Convert({first, second}, joined, args);
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    const std::vector<std::string> names = testing::NamesIn(one.Path());
    ASSERT_EQ(testing::NamesIn(joined.Path()), names);
    // Here i.ser is compared byte for byte too, since both runs hold the same frames.
    for (const std::string& name : names) EXPECT_EQ(Comparable(joined / name), Comparable(one / name)) << name;
  }
  // Named on from film to film.
  testing::TempDir kept;
  const ChildResult r = Convert({first, second}, kept, {"--keep-name", "--no-ser"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  // The third frame of b.ser is number 4 + 3 = 7 and takes the first film's name. A file named
  // after b would sort later and fail this.
  EXPECT_EQ(testing::NamesIn(kept.Path()).back(), "a_0007.pic");
}

TEST_F(FilmChoiceConvertTest, AFilmOfAnotherSizeStopsTheRunsSerFile) {
  const std::string first = WriteFilm("a.ser", Film(2));
  testing::SerSpec wide = Film(2);
  wide.Width = 6;
  // The sample count must follow the new width: 6 x 3 x 3 = 54, so each frame's 36 samples are
  // padded with 7.
  for (auto& frame : wide.Frames) frame.resize(6 * 3 * 3, 7);
  const std::string second = WriteFilm("b.ser", wide);
  testing::TempDir out;
  const ChildResult r = Convert({first, second}, out, {});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Err.find("Les images du film n'ont pas toutes la même taille (4 x 3, puis 6 x 3)"), std::string::npos)
      << r.Err;
  const std::vector<std::string> names = testing::NamesIn(out.Path());
  // The first film's frames fit, but no partial i.ser may remain after the stop. Files of single
  // frames are not checked.
  EXPECT_EQ(std::count(names.begin(), names.end(), "i.ser"), 0);
}

}  // namespace
}  // namespace vantelor
