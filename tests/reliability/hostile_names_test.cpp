// The batch command over names, folders and existing outputs that a hostile or careless user sets up:
// every message on one line and naming its file, every name the system takes writable, protected files
// kept, unreadable folders reported.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/dir_search.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/child_process.h"
#include "tests/support/config_home.h"
#include "tests/support/live_hold.h"
#include "tests/support/output_files.h"
#include "tests/support/posix_only.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace vantelor {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes Frame() { return testing::EncodeBmp24(4, 2, [](int x, int y) { return Colour{std::uint8_t(x), std::uint8_t(y), 7}; }); }

class HostileNamesTest : public ::testing::Test {
 protected:
  testing::ChildResult Convert(std::vector<std::string> extra, const testing::ChildOptions& options = {}) {
    std::vector<std::string> argv = {VANTELOR_CONVERT, film_.Str(), "-o", out_.Str(), "--no-fits"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return testing::RunChild(argv, options);
  }

  testing::ScopedConfigHome config_;
  testing::TempDir film_;
  testing::TempDir out_;
};

// A name with a line break, a carriage return and a terminal escape neither splits a status line nor
// reaches the terminal raw, in the status, the dry run or an error.
TEST_F(HostileNamesTest, ControlCharactersInNamesArePrintedEscaped) {
  VANTELOR_POSIX_ONLY("Windows folders take no control characters in names");
  const std::string name = "img\x1b[H\r\n\x7f\xc2\x9b" "7.bmp";
  const std::string shown = "img\\e[H\\r\\n\\x7f\\xc2\\x9b7.bmp";
  testing::WriteFileBytes(film_ / name, Frame());
  testing::ChildResult r = Convert({"--obs-time", "2001-03-04T21:05:12"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Out, "Il y a 1 images dans le film Format: 24 bits\n" + shown +
                       " 2001-03-04 21:05:12 UTC Format: 24 bits\nConvertion terminée.\n");

  r = Convert({"--keep-name", "--dry-run"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_NE(r.Out.find(out_.Str() + "/img\\e[H\\r\\n\\x7f\\xc2\\x9b7.pic"), std::string::npos) << r.Out;
  EXPECT_EQ(r.Out.find_first_of("\x1b\r\x7f"), std::string::npos);

  testing::WriteFileBytes(film_ / name, {'B', 'M'});
  r = Convert({"-q"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Err, "vantelor-convert: " + film_.Str() + "/" + shown + ": Bitmap image is not valid\n");
}

// 255 bytes is the longest name a folder takes; the temporary beside it must not be longer.
TEST_F(HostileNamesTest, OutputNamesOfUpTo255BytesAreWritten) {
  for (const std::size_t length : {std::size_t{242}, std::size_t{243}, std::size_t{255}}) {
    SCOPED_TRACE(length);
    fs::remove_all(film_.Path() / "");
    fs::create_directory(film_.Path());
    const std::string stem = "img" + std::string(length - 7, 'n');
    testing::WriteFileBytes(film_ / (stem + ".bmp"), Frame());
    const testing::ChildResult r = testing::RunChild(
        {VANTELOR_CONVERT, film_.Str(), "-o", out_.Str(), "-q", "--keep-name", "--fits", "8", "--overwrite", "all"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(fs::file_size(out_ / (stem + ".pic")), testing::PicLength(4, 2));
    EXPECT_EQ(fs::file_size(out_ / (stem + ".fit")), testing::FitsLength(4, 2, 1));
    for (const std::string& entry : testing::NamesIn(out_.Path())) EXPECT_FALSE(testing::IsTemporaryName(entry));
  }
}

// A write-protected (on Windows, read-only) output is refused whether every file may be replaced or the
// user said yes, and it keeps its bytes.
TEST_F(HostileNamesTest, WriteProtectedOutputsAreRefused) {
  testing::WriteFileBytes(film_ / "img1.bmp", Frame());
  const std::string protectedFile = out_ / "i1.pic";
  testing::WriteFileBytes(protectedFile, {'o', 'l', 'd'});
  fs::permissions(PathFromUtf8(protectedFile), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string refusal = "vantelor-convert: " + protectedFile + ": File access denied\n";

  testing::ChildResult r = Convert({"-q", "--overwrite", "all"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Err, refusal);
  const testing::CommandResult asked = testing::RunCommand(
      testing::ShellQuote(VANTELOR_CONVERT) + " " + testing::ShellQuote(film_.Str()) + " -o " +
          testing::ShellQuote(out_.Str()) + " --no-fits -q --overwrite ask",
      "y\n");
  EXPECT_EQ(asked.ExitCode, 1);
  EXPECT_NE(asked.Err.find(refusal), std::string::npos) << asked.Err;
  EXPECT_EQ(testing::ReadFileBytes(protectedFile), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(testing::NamesIn(out_.Path()), std::vector<std::string>{"i1.pic"});
  fs::permissions(PathFromUtf8(protectedFile), fs::perms::owner_write, fs::perm_options::add);
}

// A dangling symbolic link under an output name is an existing file.
TEST_F(HostileNamesTest, DanglingLinksUnderAnOutputNameCountAsFiles) {
  VANTELOR_POSIX_ONLY("symbolic links need a privilege on Windows");
  testing::WriteFileBytes(film_ / "img1.bmp", Frame());
  const std::string protectedFile = out_ / "i1.pic";
  fs::create_symlink("nowhere", protectedFile);
  testing::ChildResult r = Convert({"--dry-run"});
  EXPECT_NE(r.Out.find(protectedFile + " (remplacé)"), std::string::npos) << r.Out;
  r = Convert({"-q", "--overwrite", "never"});
  EXPECT_EQ(r.ExitCode, 3);
  EXPECT_TRUE(fs::is_symlink(protectedFile));
}

// A film folder or frame that cannot be read is an error, not an empty film. As root every permission
// check passes, so the command runs as "nobody" there.
TEST_F(HostileNamesTest, UnreadableFilmFoldersAndFramesAreErrorsNamingThem) {
  VANTELOR_POSIX_ONLY("POSIX permissions on folders");
  for (fs::path above = film_.Path().parent_path(); above != above.root_path(); above = above.parent_path()) {
    if ((fs::status(above).permissions() & fs::perms::others_exec) == fs::perms::none) {
      GTEST_SKIP() << "other users cannot enter " << above << ", where the test's folders are";
    }
  }
  ASSERT_EQ(chmod(film_.Str().c_str(), 0755), 0);
  ASSERT_EQ(chmod(out_.Str().c_str(), 0777), 0);
  struct Case {
    const char* Folder;
    mode_t Mode;
    const char* Named;  // what the error names, below the film folder
  };
  const Case cases[] = {
      {"no-read", 0311, ""},        // cannot be listed
      {"no-search", 0644, "/img1.bmp"},  // listed, but its files' status cannot be read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Folder);
    const std::string folder = film_ / c.Folder;
    fs::create_directory(folder);
    testing::WriteFileBytes(folder + "/img1.bmp", Frame());
    ASSERT_EQ(chmod(folder.c_str(), c.Mode), 0);
    const testing::ChildResult r = testing::RunChild(
        {VANTELOR_CONVERT, folder, "-o", out_.Str(), "-q"},
        testing::ChildOptions().AsUnprivileged().WithEnv("XDG_CONFIG_HOME", "/nonexistent/config"));
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Err, "vantelor-convert: " + folder + c.Named + ": File access denied\n");
    EXPECT_TRUE(testing::NamesIn(out_.Path()).empty());
  }
}

// Codes without a message of their own ("I/O error N") say what the system said.
TEST_F(HostileNamesTest, ErrorsWithoutAMessageOfTheirOwnGiveTheSystemsReason) {
  VANTELOR_POSIX_ONLY("a loop of symbolic links, and the system's reason from errno");
  testing::WriteFileBytes(film_ / "img1.bmp", Frame());
  fs::create_symlink("img2.bmp", film_.Path() / "img2.bmp");  // a link to itself
  const testing::ChildResult r = Convert({"-q"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Err, "vantelor-convert: " + (film_ / "img2.bmp") + ": I/O error 1040 (" + strerror(ELOOP) + ")\n");
}

// On the command line an empty output folder is a mistake, not the window's root folder.
TEST_F(HostileNamesTest, AnEmptyOutputFolderIsAUsageError) {
  testing::WriteFileBytes(film_ / "img1.bmp", Frame());
  const testing::ChildResult r = testing::RunChild({VANTELOR_CONVERT, film_.Str(), "-o", "", "-q"});
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_NE(r.Err.find("--output"), std::string::npos) << r.Err;
  EXPECT_FALSE(fs::exists("/i1.pic"));
  EXPECT_FALSE(fs::exists("/i1.fit"));
}

// A missing output folder stops the command before its first status line, with its own message;
// --mkdir makes it (and the folders above it), except in a dry run, which writes nothing.
TEST_F(HostileNamesTest, AMissingOutputFolderIsRefusedUnlessAskedToMakeIt) {
  testing::WriteFileBytes(film_ / "img1.bmp", Frame());
  const std::string missing = out_ / "nuit";
  testing::ChildResult r = testing::RunChild({VANTELOR_CONVERT, film_.Str(), "-o", missing});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Err, "vantelor-convert: Le répertoire de sortie n'existe pas : " + missing + "\n");
  EXPECT_FALSE(fs::exists(missing));

  const std::string deep = missing + kPathSeparator + "m42";
  r = testing::RunChild({VANTELOR_CONVERT, film_.Str(), "-o", deep, "--mkdir", "--dry-run"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_FALSE(fs::exists(missing));
  r = testing::RunChild({VANTELOR_CONVERT, film_.Str(), "-o", deep, "--mkdir", "-q"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(testing::NamesIn(PathFromUtf8(deep)), std::vector<std::string>{"i1.pic"});

  // A file in the folder's place is no folder, and none can be made there.
  testing::WriteFileBytes(out_ / "fichier", {1});
  r = testing::RunChild({VANTELOR_CONVERT, film_.Str(), "-o", out_ / "fichier", "-q"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Err, "vantelor-convert: Le répertoire de sortie n'existe pas : " + (out_ / "fichier") + "\n");
  r = testing::RunChild({VANTELOR_CONVERT, film_.Str(), "-o", out_ / "fichier", "--mkdir", "-q"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(r.Err.starts_with("vantelor-convert: " + (out_ / "fichier") + ": ")) << r.Err;
}

// Something under a SER file's name that is no regular file is said to be so, not a missing folder.
TEST_F(HostileNamesTest, ASerFilmThatIsNoRegularFileIsSaidToBeSo) {
  VANTELOR_POSIX_ONLY("FIFOs, devices and symbolic links");
  const std::string fifo = film_ / "fifo.ser";
  ASSERT_TRUE(testing::MakeFifo(fifo));
  fs::create_symlink("/dev/zero", film_.Path() / "zero.ser");
  fs::create_symlink("nowhere.ser", film_.Path() / "dangling.ser");
  for (const std::string& film : {fifo, film_ / "zero.ser", film_ / "dangling.ser"}) {
    const testing::ChildResult r = testing::RunChild({VANTELOR_CONVERT, film, "-o", out_.Str()});
    EXPECT_EQ(r.ExitCode, 1) << film;
    EXPECT_EQ(r.Err, "vantelor-convert: Le film n'est pas un fichier SER ordinaire : " + film + "\n");
  }
  const testing::ChildResult r = testing::RunChild({VANTELOR_CONVERT, film_ / "absent.ser", "-o", out_.Str()});
  EXPECT_EQ(r.Err, "vantelor-convert: Le répertoire du film n'existe pas : " + (film_ / "absent.ser") + "\n");
  EXPECT_TRUE(testing::NamesIn(out_.Path()).empty());
}

}  // namespace
}  // namespace vantelor
