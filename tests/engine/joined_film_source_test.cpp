/*
 * Checks two sources that wrap other films: one joins several into a single run of frame numbers,
 * the other gives a film times spread over a capture span. FakeFilm builds its answers from its
 * name, count and base time and the frame number, so an expected value shows which film was asked,
 * and with which number of its own. What a load did is read from the path it leaves in the
 * FrameState.
 */
#include "engine/joined_film_source.h"

#include <gtest/gtest.h>

#include "engine/capture_timed_source.h"
#include "platform/errors.h"

namespace vantelor {
namespace {

// A film of `count` frames, frame k recorded at base + k; loading names the film and the frame.
class FakeFilm : public FrameSource {
 public:
  FakeFilm(std::string name, int count, UnixNanos base, bool stamps = true)
      : name_(std::move(name)), count_(count), base_(base), stamps_(stamps) {}
  int FrameCount() const override { return count_; }
  std::string FrameName(int k) const override { return name_ + std::to_string(k); }
  UnixNanos RecordedTime(int k) const override { return base_ + k; }
  void LoadFrame(int k, FrameState& frame, int) const override {
    frame.CurrentFramePath = name_ + "/" + std::to_string(k);
  }
  bool HasFrameStamps() const override { return stamps_; }
  FilmTexts HeaderTexts() const override { return {name_, "", ""}; }
  std::vector<std::string> ScanWarnings() const override { return {name_ + " warns"}; }
  std::string FrameLabel(int k) const override { return name_ + " #" + std::to_string(k); }
  // Warns for the film's own frame 1 only. Joined after the two frames of "a", that frame of "b"
  // is number 3, which is where the test looks for its warning.
  std::string TimeWarning(int k) const override { return k == 1 ? name_ + " late" : ""; }
  std::vector<std::string> InputFiles() const override { return {name_ + ".ser"}; }
  // Ten more than the frames, so a scan total cannot pass for a frame total: 12 + 10 + 13 = 35
  // against 5.
  int ScannedCount() const override { return count_ + 10; }
  std::string ScannedFirstPath() const override { return name_ + "/first"; }
  // Leaves another path than LoadFrame does for frame 0, so the test can tell which of the two was
  // called.
  bool LoadFirstFrame(FrameState& frame, int) const override {
    frame.CurrentFramePath = name_ + "/shown";
    return false;
  }
  void PrepareFirstFrame(FrameState& frame, int) const override { frame.CurrentFramePath = name_ + "/prepared"; }

 private:
  std::string name_;
  int count_;
  UnixNanos base_;
  bool stamps_;
};

class NoView : public FrameView {
 public:
  void ClearPreview() override {}
  void ShowPreview(const Bitmap&, int, int) override {}
  void AppendStatus(const std::string&) override {}
};

TEST(JoinedFilmSourceTest, NumbersOnFromFilmToFilmAndKeepsEachFilmsFrames) {
  std::vector<std::unique_ptr<FrameSource>> films;
  films.push_back(std::make_unique<FakeFilm>("a", 2, 100));
  // An empty film between the others takes no number, so "b" starts at 2, but its warning and
  // input file must still be listed.
  films.push_back(std::make_unique<FakeFilm>("empty", 0, 0));
  films.push_back(std::make_unique<FakeFilm>("b", 3, 500, false));
  const JoinedFilmSource joined(std::move(films), "jupiter");
  ASSERT_EQ(joined.FrameCount(), 5);
  EXPECT_EQ(joined.NamePrefix("img"), "jupiter_");
  EXPECT_EQ(joined.FrameName(0), "jupiter_0001");
  EXPECT_EQ(joined.FrameName(4), "jupiter_0005");
  const UnixNanos times[] = {100, 101, 500, 501, 502};
  const char* const paths[] = {"a/0", "a/1", "b/0", "b/1", "b/2"};
  FrameState frame;
  NoView view;
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(joined.RecordedTime(k), times[k]) << k;
    joined.LoadFrame(k, frame, 1);
    EXPECT_EQ(frame.CurrentFramePath, paths[k]) << k;
  }
  // FakeFilm checks no bounds, so the joined source itself must refuse 5, the first number past
  // its frames, and -1.
  EXPECT_THROW(joined.RecordedTime(5), RangeError);
  EXPECT_THROW(joined.RecordedTime(-1), RangeError);
  EXPECT_FALSE(joined.HasFrameStamps());  // one film has none
  EXPECT_EQ(joined.HeaderTexts().Observer, "a");
  // The scan sees every film's count and warnings, and the first film's first frame.
  EXPECT_EQ(joined.ScannedCount(), 35);
  EXPECT_EQ(joined.ScanWarnings(), (std::vector<std::string>{"a warns", "empty warns", "b warns"}));
  EXPECT_EQ(joined.ScannedFirstPath(), "a/first");
  EXPECT_EQ(joined.FrameLabel(3), "b #1");
  EXPECT_EQ(joined.TimeWarning(1), "a late");
  EXPECT_EQ(joined.TimeWarning(3), "b late");
  EXPECT_EQ(joined.TimeWarning(4), "");
  EXPECT_EQ(joined.InputFiles(), (std::vector<std::string>{"a.ser", "empty.ser", "b.ser"}));
  EXPECT_TRUE(joined.FirstShownIsFrameZero());
  joined.ShowFirstFrame(frame, 1, view);
  EXPECT_EQ(frame.CurrentFramePath, "a/shown");
  joined.PrepareFirstFrame(frame, 1);
  EXPECT_EQ(frame.CurrentFramePath, "a/prepared");
}

TEST(CaptureTimedSourceTest, SpreadsTheFramesFromStartToEnd) {
  // Four frames leave three gaps in 1,000 ns. Each time is worked out from the start: frame 2 is
  // at 1,666.67, hence 1,667, where adding a rounded gap of 333 twice would give 1,666.
  const CaptureTimedSource film(std::make_unique<FakeFilm>("a", 4, 0, false), CaptureSpan{1'000, 2'000, 4});
  EXPECT_TRUE(film.HasFrameStamps());
  EXPECT_EQ(film.RecordedTime(0), 1'000);
  EXPECT_EQ(film.RecordedTime(1), 1'333);  // to the nearest nanosecond
  EXPECT_EQ(film.RecordedTime(2), 1'667);
  EXPECT_EQ(film.RecordedTime(3), 2'000);
  // A film longer than its log's count goes on at the same pace; one frame is at the start.
  EXPECT_EQ(film.RecordedTime(6), 3'000);
  // One frame leaves no gap to divide the span by.
  const CaptureTimedSource single(std::make_unique<FakeFilm>("b", 1, 0, false), CaptureSpan{7, 9, 1});
  EXPECT_EQ(single.RecordedTime(0), 7);
}

}  // namespace
}  // namespace vantelor
