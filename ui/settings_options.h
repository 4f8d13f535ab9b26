#pragma once

#include "engine/conversion_options.h"
#include "ui/settings_store.h"

namespace vantelor {

// The stored values as conversion options and back; the pickers are not stored, so a stored "Date-Obs"
// takes the moment given as `now` (in UT), as the window's pickers do at start-up.
void ApplyStoredSettings(const StoredSettings& stored, ConversionOptions& options, DateTime now);
StoredSettings StoredSettingsOf(const ConversionOptions& options);

}  // namespace vantelor
