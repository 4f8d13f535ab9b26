/*
 * Prints the warning with the path's control characters escaped, then returns true whatever the
 * name, so the caller lets the run go on.
 */
#include <cstdio>

#include "cli/output_name_check.h"
#include "cli/terminal_text.h"

namespace vantelor {

bool AcceptWindowsRefusedName(const std::string& path) {
  std::fprintf(stderr,
               "vantelor-convert: attention : %s ne pourra pas être copié sur Windows, qui réserve ce nom "
               "(CON, PRN, AUX, NUL, COM1 à COM9, LPT1 à LPT9, avec toute extension) ou le caractère « : »\n",
               EscapeControls(path).c_str());
  return true;
}

}  // namespace vantelor
