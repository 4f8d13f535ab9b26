#include "ui/model/app_texts.h"

#include <cctype>

namespace vantelor {

std::string ApplicationTitle(const std::string& executablePath) {
  const std::size_t slash = executablePath.find_last_of("/\\");
  std::string name = slash == std::string::npos ? executablePath : executablePath.substr(slash + 1);
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  if (name.empty()) return name;
  // ASCII letters only change case: the title of an accented name keeps its bytes whole.
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  for (std::size_t i = 1; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x80) name[i] = static_cast<char>(std::tolower(c));
  }
  return name;
}

std::string ErrorBoxText(const std::string& message) {
  // Byte order as the 8-bit texts compare: the last byte of an accented letter also sorts after ".".
  if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.')) {
    return message + ".";
  }
  return message;
}

}  // namespace vantelor
