#pragma once

#include <string>
#include <vector>

#include "engine/conversion_options.h"
#include "settings/settings_store.h"

namespace vantelor {

// The run settings as the controls hold them (the pickers' date and time aside), each value judged
// alone: a text that does not read as its field (a width that is no integer, a duration the grammar
// refuses) leaves the field as it was and gives its message, one per value.
std::vector<std::string> OptionsFromControls(const SettingsControls& controls, ConversionOptions& options);

// Raises the error of the first value that a run would read and that does not read: the width with a
// fixed width and no kept name, the exposure with precise times, the interval with a typed time, a
// name template that is not empty. The window asks it before a run, so that a bad value is a message
// box and no run.
void CheckRunSettings(const SettingsControls& controls);

// Puts the options into the controls, states alone with no click rule (the output folder aside).
void ControlsFromOptions(const ConversionOptions& options, SettingsControls& controls);

// The run settings themselves as the store's controls, for the batch command: the store loads into
// them and saves from them. A stored text that does not read as its field keeps the field as it was
// and leaves a warning.
class OptionsControls : public SettingsControls {
 public:
  explicit OptionsControls(ConversionOptions& options) : options_(options) {}

  std::string Text(SettingText which) const override;
  void SetText(SettingText which, const std::string& text) override;
  bool Checked(SettingBox which) const override;
  void SetChecked(SettingBox which, bool checked) override;
  void RunClickRule(SettingBox) override {}
  int ColourIndex() const override { return options_.ColourMode; }
  void SetColourIndex(int index) override { options_.ColourMode = index; }
  std::string OutputFolder() const override { return options_.OutputFolder; }

  const std::vector<std::string>& Warnings() const { return warnings_; }

 private:
  ConversionOptions& options_;
  std::vector<std::string> warnings_;
};

}  // namespace vantelor
