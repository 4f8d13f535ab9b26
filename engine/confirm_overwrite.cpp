#include "engine/confirm_overwrite.h"

#include "platform/dir_search.h"

namespace vantelor {

bool RunOverwriteQuestion::ConfirmOverwrite(const std::string& path, bool& Continue) {
  if (OverwriteAll || !OutputNameTaken(path)) return true;
  switch (host_.AskOverwrite(path)) {
    case OverwriteAnswer::Yes:
      Continue = true;
      return true;
    case OverwriteAnswer::All:
      OverwriteAll = true;
      return true;
    case OverwriteAnswer::Skip:
      SkipFrame = true;
      return false;
    case OverwriteAnswer::No:
      break;
  }
  Continue = false;
  return false;
}

}  // namespace vantelor
