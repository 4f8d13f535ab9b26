/*
 * Carries the run settings between a set of controls and ConversionOptions, in both directions.
 * The table of setting rows drives the copying: a row's Kind tells how its value is converted and
 * its member pointer which option it fills. OptionsControls presents the options themselves as
 * controls, working directly on the caller's object, which must outlive it. A bad text is treated
 * by context: OptionsFromControls collects messages, CheckRunSettings lets the first error
 * through, and OptionsControls keeps a warning.
 */
#include "settings/settings_options.h"

#include "engine/name_template.h"
#include "platform/errors.h"

namespace vantelor {

std::vector<std::string> OptionsFromControls(const SettingsControls& c, ConversionOptions& o) {
  std::vector<std::string> problems;
  for (const SettingRow& row : SettingRowsInLoadOrder()) {
    switch (row.Kind) {
      case SettingKind::Text:
      case SettingKind::Width:
      case SettingKind::Duration:
      case SettingKind::Frame:
        // Caught row by row, so that one bad value does not stop the rows after it from being
        // read.
        try {
          ReadSettingText(row, c.Text(row.TextId), o);
        } catch (const Error& e) {
          problems.push_back(e.what());
        }
        break;
      case SettingKind::Box:
        o.*row.OptionFlag = c.Checked(row.BoxId);
        break;
      case SettingKind::Depth:
        // Neither button checked reads as 16 bits.
        if (row.Depth == 8) o.FitsDepth = c.Checked(row.BoxId) ? 8 : 16;
        break;
      case SettingKind::Folder:
        o.*row.OptionText = c.OutputFolder();
        break;
      case SettingKind::Colour:
        o.ColourMode = c.ColourIndex();
        break;
    }
  }
  return problems;
}

void CheckRunSettings(const SettingsControls& c) {
  ConversionOptions scratch;
  // Values are read into a scratch object for their errors alone. The order of the checks decides
  // which error the caller sees first.
  const auto check = [&](SettingText which) { ReadSettingText(SettingRowOf(which), c.Text(which), scratch); };
  if (c.Checked(SettingBox::Suffixe2) && !c.Checked(SettingBox::NomFixe)) check(SettingText::Longueur2);
  if (c.Checked(SettingBox::HeurePrecise)) check(SettingText::Pose);
  if (c.Checked(SettingBox::DateObs)) check(SettingText::Intervalle);
  // The run refuses a template it cannot read whatever the outputs, as the batch command does.
  const std::string nameTemplate = c.Text(SettingText::ModeleNom);
  if (!nameTemplate.empty()) CheckNameTemplate(nameTemplate);
}

void ControlsFromOptions(const ConversionOptions& o, SettingsControls& c) {
  for (const SettingRow& row : SettingRowsInLoadOrder()) {
    switch (row.Kind) {
      case SettingKind::Text:
      case SettingKind::Width:
      case SettingKind::Duration:
      case SettingKind::Frame:
        c.SetText(row.TextId, SettingTextOf(row, o));
        break;
      case SettingKind::Box:
        c.SetChecked(row.BoxId, o.*row.OptionFlag);
        break;
      case SettingKind::Depth:
        // Gives the two depth rows opposite states: with FitsDepth 16, the row for 8 gets false ==
        // true, unchecked, and the other false == false, checked.
        c.SetChecked(row.BoxId, (o.FitsDepth == 8) == (row.Depth == 8));
        break;
      case SettingKind::Folder:
        break;  // the tree's selection, which the controls report but do not take
      case SettingKind::Colour:
        c.SetColourIndex(o.ColourMode);
        break;
    }
  }
}

// Formatted from the options at each call, so after a refused SetText it shows the value still in
// force.
std::string OptionsControls::Text(SettingText which) const { return SettingTextOf(SettingRowOf(which), options_); }

void OptionsControls::SetText(SettingText which, const std::string& text) {
  const SettingRow& row = SettingRowOf(which);
  // The error stops here as a warning, so a caller setting many values can go on to the next.
  try {
    ReadSettingText(row, text, options_);
  } catch (const Error& e) {
    warnings_.push_back("valeur enregistrée « " + std::string(row.Name) + " » ignorée : " + e.what());
  }
}

// The depth is the first button's alone, as the window reads it; the second button is its complement
// except where both are unchecked, which reads as 16 bits.
bool OptionsControls::Checked(SettingBox which) const {
  const SettingRow& row = SettingRowOf(which);
  if (row.Kind == SettingKind::Depth) return options_.FitsDepth == row.Depth;
  return options_.*row.OptionFlag;
}

void OptionsControls::SetChecked(SettingBox which, bool checked) {
  const SettingRow& row = SettingRowOf(which);
  if (row.Kind == SettingKind::Depth) {
    // Unchecking the button for 8 means 16. A call for the other depth button changes nothing, so
    // setting the pair gives the same depth in either order.
    if (row.Depth == 8) options_.FitsDepth = checked ? 8 : 16;
    return;
  }
  options_.*row.OptionFlag = checked;
}

}  // namespace vantelor
