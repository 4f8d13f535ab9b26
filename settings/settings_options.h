#pragma once

#include "engine/conversion_options.h"
#include "settings/settings_store.h"

namespace vantelor {

// The stored values as conversion options and back, row by row of the settings table. The pickers are
// not stored, so a stored "Date-Obs" takes the moment given as `now` (in UT), as the window's pickers
// do at start-up; a stored output folder that no longer exists is not taken.
// Every stored field of the options as the controls hold it (the pickers' date and time aside).
void OptionsFromControls(const SettingsControls& controls, ConversionOptions& options);

void ApplyStoredSettings(const StoredSettings& stored, ConversionOptions& options, DateTime now);
StoredSettings StoredSettingsOf(const ConversionOptions& options);
// Puts the options into the controls, states alone with no click rule (the output folder aside).
void ControlsFromOptions(const ConversionOptions& options, SettingsControls& controls);

}  // namespace vantelor
