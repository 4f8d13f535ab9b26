// The run asks the table of output formats: a format added to it is planned, written, committed, listed
// by the dry run and limited like the built-in ones, on one worker and on eight.
#include "engine/output_formats.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

#include "cli/dry_run_writers.h"
#include "engine/conversion_run.h"
#include "formats/buffered_output.h"
#include "formats/frame_file_writer.h"
#include "platform/errors.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

using testing::RecordingHost;
using testing::TempDir;

// A text format: one line per row, the first sample of each layer.
class TextRows : public FrameFileWriter {
 public:
  // Only the paths are kept here; no output exists until Open, so a writer made for a frame that
  // is never opened touches no file.
  explicit TextRows(const std::vector<std::string>& paths) : paths_(paths) {}
  void Open() override {
    // One output per path, in the order of the paths: PutRow relies on index i standing for both
    // path i and layer i.
    for (const std::string& path : paths_) outputs_.emplace_back(path, 4096);
  }
  // Needs Open first: with no outputs the loop has nothing to do and the row would be lost without
  // an error.
  void PutRow(const FrameSamples& samples) override {
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
      const std::string line = std::to_string(samples.Layer(static_cast<int>(i))[0]) + "\n";
      // The text goes out as raw bytes with its length, so the string's closing zero does not
      // reach the file.
      outputs_[i].Put({reinterpret_cast<const std::uint8_t*>(line.data()), line.size()});
    }
  }
  // Hands the files over in the order of the paths, one for each output.
  std::vector<OutputFile> Finish() override {
    std::vector<OutputFile> files;
    for (BufferedOutput& output : outputs_) files.push_back(output.Finish());
    return files;
  }

 private:
  std::vector<std::string> paths_;
  std::vector<BufferedOutput> outputs_;
};

// A film-wide output that records the order in which frames were added.
class FrameOrder : public FilmOutput {
 public:
  // Holds a reference to the fixture's vector, so that the order can still be read once the run
  // has done away with this object.
  explicit FrameOrder(std::vector<int>& added) : added_(added) {}
  Start Started() const override { return Start::Write; }
  bool Writing() const override { return true; }
  // The frame's index k travels in the part's first field, which Add reads back as Width. The
  // frames are all 4 wide, so a real width there could not tell them apart.
  SerFramePart Put(int k, const WriterContext& context, const FramePlan&) override {
    return {k, context.Frame.FrameWidth, 8, nullptr};
  }
  void Add(const SerFramePart& part, const FramePlan&) override { added_.push_back(part.Width); }
  // The -1 marks the end in the same list, which shows both that Finish was called and that no
  // frame was added after it.
  bool Finish() override {
    added_.push_back(-1);
    return true;
  }
  std::string Path() const override { return "order"; }

 private:
  std::vector<int>& added_;
};

// A file that cannot be opened reads as empty text, so a missing output shows up as a failed
// comparison.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The parameter is the number of jobs. Each test gets its own film of twelve frames, its own
// output folder and its own format table with two entries added.
class OutputFormatsTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // Twelve frames, so that two-digit numbers occur: the dry run's listing is expected to have
    // i10 right after i1.
    for (int k = 1; k <= 12; ++k) {
      testing::WriteFileBytes(film_ / ("img" + std::to_string(k) + ".bmp"),
                              testing::EncodeBmp24(4, 3, [k](int x, int y) {
                                // Red tells both frame and row: img3 at y = 2 gives 32, and the
                                // largest value, 122, still fits a byte. Green is the column, so
                                // the first sample of a green row is 0.
                                return Colour{static_cast<std::uint8_t>(10 * k + y), static_cast<std::uint8_t>(x), 0};
                              }));
    }
    options_.FilmFolder = film_.Str();
    options_.OutputFolder = out_.Str();
    options_.ColourMode = kModeLayers;
    formats_ = OutputFormats::Standard();
    // The comment setting serves as the switch of this format, so a test turns it on or off
    // without changing the table.
    formats_.PerFrame.push_back({"TXT", ".txt", [](const ConversionOptions& o) { return o.Comment == "txt"; },
                                 FrameLimits{}, [](const WriterContext&, const FramePlan&,
                                                   const std::vector<std::string>& paths) {
                                   return std::make_unique<TextRows>(paths);
                                 }});
    // Chosen whatever the settings. The maker captures the fixture, so this table must not be used
    // after the test has ended.
    formats_.FilmWide.push_back({"ORDER", [](const ConversionOptions&) { return true; }, {},
                                 [this](const FilmOutputStart&) { return std::make_unique<FrameOrder>(added_); }});
    control_.Jobs = GetParam();
    control_.Overwrite = OverwritePolicy::Never;
    // The run gets a pointer to the table, not a copy, so a test may still change formats_ after
    // SetUp.
    control_.Formats = &formats_;
  }

  TempDir film_;
  TempDir out_;
  ConversionOptions options_;
  FrameState frame_;
  RecordingHost host_;
  OutputFormats formats_;
  RunControl control_;
  std::vector<int> added_;
};

TEST_P(OutputFormatsTest, AddedFormatIsWrittenBesideTheBuiltInOnes) {
  options_.Comment = "txt";
  FileWriters writers;
  ASSERT_EQ(RunConversion(options_, frame_, host_, writers, control_), RunOutcome::Completed);
  for (int k = 1; k <= 12; ++k) {
    const std::string number = std::to_string(k);
    // Rows run from the bottom scan line up; the red layer holds 10 k + y.
    EXPECT_EQ(ReadText(out_ / ("i_r" + number + ".txt")), std::to_string(10 * k + 2) + "\n" +
                                                             std::to_string(10 * k + 1) + "\n" +
                                                             std::to_string(10 * k) + "\n");
    // Green is x and the text format writes the first sample of the row, so each of the three rows
    // gives 0.
    EXPECT_EQ(ReadText(out_ / ("i_g" + number + ".txt")), "0\n0\n0\n");
    EXPECT_TRUE(std::filesystem::exists(out_ / ("i_b" + number + ".pic")));
  }
  // The same order is asked for with eight jobs, where frames may be finished in another order
  // than the film's.
  EXPECT_EQ(added_, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1}));

  // Not chosen by the settings: no such files.
  TempDir again;
  // The list of added frames is checked before this second run, because the run appends to it
  // again.
  options_.OutputFolder = again.Str();
  options_.Comment.clear();
  ASSERT_EQ(RunConversion(options_, frame_, host_, writers, control_), RunOutcome::Completed);
  EXPECT_FALSE(std::filesystem::exists(again / "i_r1.txt"));
  EXPECT_TRUE(std::filesystem::exists(again / "i_r1.pic"));
}

TEST_P(OutputFormatsTest, DryRunListsTheAddedFormatInTableOrder) {
  options_.Comment = "txt";
  // The mean gives one file per frame, so the names below carry no layer letter.
  options_.ColourMode = kModeMean;
  std::FILE* listing = std::tmpfile();
  ASSERT_NE(listing, nullptr);
  DryRunWriters writers(listing);
  ASSERT_EQ(RunConversion(options_, frame_, host_, writers, control_), RunOutcome::Completed);
  // Besides going back to the start, this is what allows the stream to be read after it was
  // written.
  std::rewind(listing);
  std::string text;
  for (int c = std::fgetc(listing); c != EOF; c = std::fgetc(listing)) text += static_cast<char>(c);
  std::fclose(listing);
  // One unbroken piece of the listing: PIC comes before TXT as in the table, and both files of a
  // frame stand before the next frame.
  EXPECT_NE(text.find("  " + (out_ / "i1.pic") + "\n  " + (out_ / "i1.txt") + "\n  " +
                      (out_ / "i10.pic") + "\n"),
            std::string::npos)
      << text;
  EXPECT_TRUE(std::filesystem::is_empty(out_.Path()));
}

TEST_P(OutputFormatsTest, AddedFormatsLimitsRefuseAFrame) {
  // The added format is the last entry of the table. The frames are 4 samples wide, one more than
  // this limit.
  formats_.PerFrame.back().Limits.MaxRowSamples = 3;
  options_.Comment = "txt";
  FileWriters writers;
  EXPECT_THROW(RunConversion(options_, frame_, host_, writers, control_), RangeError);
  // With the format no longer chosen its limit must not count, so the same frames pass.
  options_.Comment.clear();
  EXPECT_EQ(RunConversion(options_, frame_, host_, writers, control_), RunOutcome::Completed);
}

// Writers that fail outside any format's own writing.
class FailingWriters : public FileWriters {
 public:
  PendingFrame Write(const WriterContext& context, const FramePlan& plan) override {
    // Throws before the base class is called, so nothing is written for this frame, and no format
    // can be held to account for the error.
    if (context.Frame.CurrentFramePath.find("img5.bmp") != std::string::npos) throw IoError(112);
    return FileWriters::Write(context, plan);
  }
};

TEST_P(OutputFormatsTest, WritersErrorIsRaisedWhateverFormatIsChosen) {
  // Without PIC: the error used to be filed under PIC and lost, on workers.
  options_.PicOutput = false;
  options_.FitsOutput = true;
  FailingWriters writers;
  EXPECT_THROW(RunConversion(options_, frame_, host_, writers, control_), IoError);
  // Frames before the failing one are kept. Those after it must not appear, even if another worker
  // had already written them when the error came.
  EXPECT_TRUE(std::filesystem::exists(out_ / "i_r4.fit"));
  EXPECT_FALSE(std::filesystem::exists(out_ / "i_r5.fit"));
  EXPECT_FALSE(std::filesystem::exists(out_ / "i_r6.fit"));
}

INSTANTIATE_TEST_SUITE_P(Jobs, OutputFormatsTest, ::testing::Values(1, 8));

}  // namespace
}  // namespace vantelor
