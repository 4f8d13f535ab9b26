#pragma once
// A long film and the batch command run over it, to be stopped in the middle.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "tests/support/bmp_writer.h"
#include "tests/support/child_process.h"
#include "tests/support/config_home.h"
#include "tests/support/output_files.h"
#include "tests/support/temp_dir.h"

namespace vantelor {

namespace fs = std::filesystem;

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kFrames = 1000;  // long enough that the last kill lands well before the end, even on a loaded machine

class InterruptedRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<std::uint8_t> frame = testing::EncodeBmp24(kWidth, kHeight, [](int x, int y) {
      return Colour{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 99};
    });
    for (int i = 1; i <= kFrames; ++i) testing::WriteFileBytes(film_ / ("img" + std::to_string(i) + ".bmp"), frame);
  }
  std::vector<std::string> Command(int jobs = 1) const {
    return {VANTELOR_CONVERT, film_.Str(), "-o",  out_.Str(),  "-q", "--pic", "--fits",
            "8",              "--overwrite", "all", "--jobs", std::to_string(jobs)};
  }
  int FinalNames() const {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(out_.Path())) count += entry.path().extension() != ".part";
    return count;
  }
  // Every file under a final name is whole; anything else is a hidden temporary.
  void ExpectOnlyWholeFilesAndHiddenTemporaries(int& temporaries) const {
    temporaries = 0;
    for (const std::string& name : testing::NamesIn(out_.Path())) {
      const fs::path path = out_.Path() / name;
      if (testing::IsTemporaryName(name)) {
        ++temporaries;
        continue;
      }
      SCOPED_TRACE(name);
      ASSERT_TRUE(name.starts_with("i")) << "an unexpected file";
      if (name.ends_with(".pic")) {
        EXPECT_EQ(fs::file_size(path), testing::PicLength(kWidth, kHeight));
      } else {
        ASSERT_TRUE(name.ends_with(".fit"));
        EXPECT_EQ(fs::file_size(path), testing::FitsLength(kWidth, kHeight, 1));
        EXPECT_EQ(testing::FitsHeaderProblem(testing::ReadFileBytes(path.string()), kWidth, kHeight, 8), "");
      }
    }
  }

  testing::ScopedConfigHome config_;
  testing::TempDir film_;
  testing::TempDir out_;
};

}  // namespace vantelor
