// Placeholder until the settings store lands: nothing is stored yet.
#include "ui/settings_store.h"

namespace vantelor {
std::string LoadSettings(SettingsControls&) { return ""; }
void SaveSettings(const SettingsControls&) {}
}  // namespace vantelor
