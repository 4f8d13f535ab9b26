/*
 * Builds the possible places of the help document from two folders and returns the first that is a
 * regular file, testing them in list order.
 */
#include "ui/model/help_file.h"

#include <filesystem>
#include <system_error>

#include "platform/utf8_path.h"

namespace vantelor {

std::vector<std::string> HelpFileCandidates(const std::string& startDir, const std::string& programDir) {
  const std::filesystem::path start = PathFromUtf8(startDir);
  const std::filesystem::path program = PathFromUtf8(programDir);
  const std::string guide = "vantelor.html";
  // The ".." is folded in the text alone, without reading the disk: "/opt/v/bin" gives
  // "/opt/v/share/doc/vantelor/vantelor.html".
  return {Utf8FromPath(start / "vantelor.hlp"),
          Utf8FromPath((program / ".." / "share" / "doc" / "vantelor" / guide).lexically_normal()),
          Utf8FromPath(program / guide), Utf8FromPath(start / guide)};
}

std::string FindHelpFile(const std::string& startDir, const std::string& programDir) {
  for (const std::string& candidate : HelpFileCandidates(startDir, programDir)) {
    std::error_code failed;
    // With the error code, a failed lookup counts as no file and the search goes on.
    if (std::filesystem::is_regular_file(PathFromUtf8(candidate), failed)) return candidate;
  }
  return std::string();
}

}  // namespace vantelor
