/*
 * Checks SHA-256 from two sides: known texts are hashed in memory through Sha256 in pieces of
 * several sizes, and the digest of a file on disk is compared with what the sha256sum command
 * prints for it.
 */
#include "platform/sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/posix_only.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

// The piece size must be above zero, or the loop would never advance. The last piece is cut to
// what is left, and an empty text makes no Add call, so its digest is that of a fresh object.
std::string Sha256DigestOf(const std::string& text, std::size_t piece) {
  Sha256 sha;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  for (std::size_t at = 0; at < text.size(); at += piece) {
    sha.Add(std::span<const std::uint8_t>(bytes + at, std::min(piece, text.size() - at)));
  }
  return sha.HexDigest();
}

// The test vectors of FIPS 180-4's examples, fed whole and in pieces that straddle the blocks.
TEST(Sha256Test, GivesTheStandardsDigests) {
  struct Case {
    std::string Text;
    const char* Digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    // SHA-256 works in blocks of 64 bytes: with 63 the second piece crosses a block boundary,
    // while 64 always lands on one.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{1'000'000}}) {
      EXPECT_EQ(Sha256DigestOf(c.Text, piece), c.Digest) << c.Text.size() << " bytes in pieces of " << piece;
    }
  }
}

TEST(Sha256Test, FileDigestIsTheOneSha256sumGives) {
  testing::TempDir dir;
  // The size is 3125 blocks of 64 bytes plus one byte, so the file ends in a partial block.
  std::vector<std::uint8_t> bytes(200'001);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + (i >> 9));
  const std::string path = dir / "f.bin";
  testing::WriteFileBytes(path, bytes);
  const FileDigest digest = DigestOfFile(path);
  EXPECT_EQ(digest.Size, 200'001);
  EXPECT_THROW(DigestOfFile(dir / "missing.bin"), IoError);
  VANTELOR_POSIX_ONLY("sha256sum runs on the build machine");
  const testing::CommandResult r = testing::RunCommand("sha256sum " + testing::ShellQuote(path));
  ASSERT_EQ(r.ExitCode, 0);
  // The command prints 64 hex digits and then the file name, which is cut off here.
  EXPECT_EQ(r.Out.substr(0, 64), digest.Sha256Hex);
}

}  // namespace
}  // namespace vantelor
