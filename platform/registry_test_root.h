#pragma once

namespace vantelor {

// A test hook of the Windows registry: the environment variable that, while it names a subkey of
// HKEY_CURRENT_USER (e.g. "Software\Vantelor tests\1234"), makes every key of the program live under
// that subkey instead of the user's own keys. Only tests set it, so that no test reads or writes a
// user's settings. Away from Windows the settings file follows XDG_CONFIG_HOME instead.
inline constexpr const char* kRegistryTestRootVariable = "VANTELOR_TEST_REGISTRY_ROOT";

}  // namespace vantelor
