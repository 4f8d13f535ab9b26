/*
 * Turns film paths and file names into the texts used for output names and for comparing paths.
 * Each function works on the text alone and never touches the disk. '/' counts as a separator
 * beside the system's own when a path is split or compared, whereas AddBackslash looks for the
 * system's own only.
 */
#include "engine/path_text.h"

#include <algorithm>
#include <cctype>

#include "engine/film_kinds.h"
#include "platform/dir_search.h"
#include "platform/text.h"
#include "platform/utf8_path.h"

namespace vantelor {
namespace {

bool IsSeparator(char c) { return c == '/' || c == kPathSeparator; }

}  // namespace

std::string AddBackslash(std::string_view path) {
  std::string out(path);
  if (out.empty() || out.back() != kPathSeparator) out += kPathSeparator;
  return out;
}

std::string WithNativeSeparators(std::string path) {
  std::replace(path.begin(), path.end(), '/', kPathSeparator);
  return path;
}

std::string PadWithZeros(std::string_view text, int width) {
  std::string trimmed = TrimText(text);
  // Signed arithmetic, so a text longer than `width` gives a negative count instead of wrapping.
  // Width 4 with "7" misses 3 and gives "0007".
  const long long missing = static_cast<long long>(width) - static_cast<long long>(trimmed.size());
  if (missing <= 0) return trimmed;
  return std::string(static_cast<std::size_t>(std::min(missing, 12LL)), '0') + trimmed;
}

std::string FilmStem(const std::string& filmPath) {
  // Separators at the end are skipped first, so "films/m42/" yields "m42" and "/" alone leaves an
  // empty name, hence "film".
  std::size_t end = filmPath.size();
  while (end > 0 && IsSeparator(filmPath[end - 1])) --end;
  std::size_t begin = end;
  while (begin > 0 && !IsSeparator(filmPath[begin - 1])) --begin;
  std::string name = filmPath.substr(begin, end - begin);
  name = FilmKinds::Standard().WithoutFilmExtension(name);
  return name.empty() ? "film" : name;
}

bool SamePathText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto fold = [](char c) {
      // tolower is undefined for negative values, hence the cast for bytes past 127.
      return IsSeparator(c) ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}


// Through UTF-8 paths: on Windows a path made from a narrow string would take the ANSI code page.
std::string FilmFileStem(const std::string& path) {
  std::string stem = Utf8FromPath(PathFromUtf8(path).stem());
  std::replace(stem.begin(), stem.end(), '.', '_');
  return stem;
}

}  // namespace vantelor
