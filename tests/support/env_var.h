#pragma once

#include <cstdlib>
#include <string>

namespace vantelor::testing {

// Sets (or with an empty value, removes) an environment variable of this process, on every platform.
inline void SetEnvVar(const std::string& name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name.c_str(), value.c_str());
#else
  if (value.empty()) {
    ::unsetenv(name.c_str());
  } else {
    ::setenv(name.c_str(), value.c_str(), 1);
  }
#endif
}

}  // namespace vantelor::testing
