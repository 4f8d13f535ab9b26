#pragma once

#include <string>

namespace vantelor {

// The application's title from its executable's file name: the name up to its first ".", its first
// letter in upper case and every letter after it in lower case ("vantelor" gives "Vantelor").
std::string ApplicationTitle(const std::string& executablePath);

// The text of the error box: the message with a "." added when its last character sorts after ".".
std::string ErrorBoxText(const std::string& message);

}  // namespace vantelor
