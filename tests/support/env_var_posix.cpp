/*
 * Sets a variable over any earlier value, or removes it when the text is empty.
 */
#include <cstdlib>

#include "tests/support/env_var.h"

namespace vantelor::testing {

void SetEnvVar(const std::string& name, const std::string& value) {
  if (value.empty()) {
    ::unsetenv(name.c_str());
  } else {
    ::setenv(name.c_str(), value.c_str(), 1);
  }
}

}  // namespace vantelor::testing
