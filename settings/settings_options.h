#pragma once

#include "engine/conversion_options.h"
#include "settings/settings_store.h"

namespace vantelor {

// The stored values as conversion options and back, row by row of the settings table. The pickers are
// not stored, so a stored "Date-Obs" takes the moment given as `now` (in UT), as the window's pickers
// do at start-up; a stored output folder that no longer exists is not taken.
void ApplyStoredSettings(const StoredSettings& stored, ConversionOptions& options, DateTime now);
StoredSettings StoredSettingsOf(const ConversionOptions& options);
// StoredSettingsOf into an existing value; every stored field is set.
void CopyToStored(const ConversionOptions& options, StoredSettings& stored);

}  // namespace vantelor
