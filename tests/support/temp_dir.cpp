/*
 * Makes a randomly named folder under the system's temporary directory when constructed and
 * deletes the whole tree when destroyed.
 */
#include "tests/support/temp_dir.h"

#include <cstdio>
#include <random>
#include <stdexcept>

namespace vantelor::testing {

TempDir::TempDir() {
  // A random name created by this call alone: create_directory fails on a name that already exists.
  static thread_local std::mt19937_64 random{std::random_device{}()};
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[40];
    std::snprintf(name, sizeof name, "vantelor-test.%012llx", static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFF));
    if (std::filesystem::create_directory(base / name)) {
      path_ = base / name;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder in " + base.string());
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Gives the owner full rights back first, since a folder that a test made read-only could not be
  // emptied; the error codes keep the destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace vantelor::testing
