#pragma once

#include <string>

namespace vantelor::testing {

// Sets (or with an empty value, removes) an environment variable of this process, on every platform.
void SetEnvVar(const std::string& name, const std::string& value);

}  // namespace vantelor::testing
