#include <cstdio>

#include "cli/output_name_check.h"
#include "cli/terminal_text.h"

namespace vantelor {

// Windows would open the device instead of a file, or a stream of another file: the run would end in
// an error after converting every frame.
bool AcceptWindowsRefusedName(const std::string& path) {
  std::fprintf(stderr,
               "vantelor-convert: Le fichier de sortie %s ne peut pas être créé : Windows réserve ce nom "
               "(CON, PRN, AUX, NUL, COM1 à COM9, LPT1 à LPT9, avec toute extension) ou le caractère « : ». "
               "Choisissez un autre préfixe de sortie.\n",
               EscapeControls(path).c_str());
  return false;
}

}  // namespace vantelor
