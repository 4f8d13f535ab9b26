#include <cstdlib>

#include "tests/support/env_var.h"

namespace vantelor::testing {

// An empty value removes the variable.
void SetEnvVar(const std::string& name, const std::string& value) { _putenv_s(name.c_str(), value.c_str()); }

}  // namespace vantelor::testing
