// The scratch file the SER writer spills its stamps into: every byte comes back as written (no
// text-mode translation of 0x0A, 0x0D or 0x1A), and two at once are separate files.
#include "platform/scratch_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace vantelor {
namespace {

using ScratchFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

ScratchFile Open() { return ScratchFile(OpenScratchFile(), &std::fclose); }

std::vector<std::uint8_t> ReadBack(std::FILE* file, std::size_t size) {
  std::vector<std::uint8_t> back(size + 1);  // one more than written: the end must come where it should
  EXPECT_EQ(std::fflush(file), 0);
  EXPECT_EQ(std::fseek(file, 0, SEEK_SET), 0);
  back.resize(std::fread(back.data(), 1, back.size(), file));
  return back;
}

TEST(ScratchFileTest, KeepsEveryByteAsWritten) {
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < 300'000; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 7 % 256));
  for (const std::uint8_t b : {0x0A, 0x0D, 0x1A, 0x0A}) bytes.push_back(b);
  const ScratchFile file = Open();
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
  EXPECT_EQ(ReadBack(file.get(), bytes.size()), bytes);
}

TEST(ScratchFileTest, TwoAtOnceAreSeparateFiles) {
  const ScratchFile a = Open();
  const ScratchFile b = Open();
  const std::vector<std::uint8_t> first{1, 2, 3}, second{9, 8};
  ASSERT_EQ(std::fwrite(first.data(), 1, first.size(), a.get()), first.size());
  ASSERT_EQ(std::fwrite(second.data(), 1, second.size(), b.get()), second.size());
  EXPECT_EQ(ReadBack(a.get(), first.size()), first);
  EXPECT_EQ(ReadBack(b.get(), second.size()), second);
}

}  // namespace
}  // namespace vantelor
