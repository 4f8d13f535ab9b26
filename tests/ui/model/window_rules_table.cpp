/*
 * Holds the window's enabling rules as rows of clicks and expected states, and checks a window
 * against them. Small helpers build the states and fill in just the parts that a row is about. The
 * checker works through the WindowDriver interface, so the same rows serve a recording view and
 * real widgets. Differences are gathered as text instead of asserted, so one pass reports all the
 * broken rules.
 */
#include "tests/ui/model/window_rules_table.h"

namespace vantelor::testing {
namespace {

using C = Control;

// A box that takes text: enabled, editable, in the window colour; and the opposite.
ControlState Open(Control c) { return {c, true, false, true, std::nullopt}; }
// Locked by read-only and colour while still enabled, unlike Off, which expects a disabled
// control.
ControlState Locked(Control c) { return {c, true, true, false, std::nullopt}; }
// For controls that are locked by being disabled; read-only is left unset and so is not compared.
ControlState On(Control c) { return {c, true, std::nullopt, true, std::nullopt}; }
ControlState Off(Control c) { return {c, false, std::nullopt, false, std::nullopt}; }
// Compares the tick alone, so a row can test it without saying whether the control is enabled.
ControlState Ticked(Control c, bool checked) { return {c, std::nullopt, std::nullopt, std::nullopt, checked}; }
// For buttons and check boxes, where a box colour or a read-only state is of no interest.
ControlState Usable(Control c, bool enabled) { return {c, enabled, std::nullopt, std::nullopt, std::nullopt}; }

// Appends the lists in order and keeps repeats: kFitsOpen with one more state gives 6 + 1 = 7, and
// a control named twice is checked twice.
std::vector<ControlState> Join(std::initializer_list<std::vector<ControlState>> parts) {
  std::vector<ControlState> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The FITS texts and the two depths, which many rows expect to change together. The texts are
// locked by read-only, the depths by being disabled.
const std::vector<ControlState> kFitsLocked = {Locked(C::Edit4), Locked(C::Edit5), Locked(C::Edit6), Locked(C::Edit7),
                                               Usable(C::RadioButton1, false), Usable(C::RadioButton2, false)};
const std::vector<ControlState> kFitsOpen = {Open(C::Edit4), Open(C::Edit5), Open(C::Edit6), Open(C::Edit7),
                                             Usable(C::RadioButton1, true), Usable(C::RadioButton2, true)};

}  // namespace

// The clicks of a row add up from a first start, where CheckBox1 is ticked and the other outputs
// are not. One click on CheckBox1 therefore turns the PIC output off, which is why the rows on the
// name template begin with it: after that nothing is written until another output is ticked. Two
// clicks on one box test that its rule is undone. Where two outputs share boxes, as CheckBox10 and
// CheckBox2 share the depths, a row turns one off and expects the other to keep them open.
const std::vector<WindowRuleRow>& WindowRulesTable() {
  // Built on the first call from kFitsLocked and kFitsOpen, so that call has to come after this
  // file's globals are set up, as one from a test body does.
  static const std::vector<WindowRuleRow> table = {
      {"first start",
       {},
       Join({kFitsLocked,
             {Open(C::Edit3), Ticked(C::CheckBox1, true), Ticked(C::CheckBox2, false), Ticked(C::RadioButton1, true),
              Ticked(C::RadioButton2, false), On(C::Edit8), Usable(C::CheckBox4, true), Off(C::Edit11),
              Off(C::DateTimePicker1), Off(C::DateTimePicker2), Off(C::Edit13), Off(C::Edit12),
              Open(C::Edit14), Open(C::Edit15), Open(C::Edit16), Ticked(C::CheckBox10, false), On(C::Edit17),
              Ticked(C::CheckBox9, false)}}),
       {}},
      {"format FITS opens its boxes and depths", {C::CheckBox2}, Join({kFitsOpen, {Open(C::Edit3)}}), {}},
      {"format FITS again locks them", {C::CheckBox2, C::CheckBox2}, kFitsLocked, {}},
      {"format PIC leaves them to format FITS", {C::CheckBox1}, Join({kFitsLocked, {Ticked(C::CheckBox1, false)}}), {}},
      {"16 Bits unchecks 8",
       {C::CheckBox2, C::RadioButton2},
       {Ticked(C::RadioButton1, false), Ticked(C::RadioButton2, true)},
       {}},
      {"8 unchecks 16 Bits",
       {C::CheckBox2, C::RadioButton2, C::RadioButton1},
       {Ticked(C::RadioButton1, true), Ticked(C::RadioButton2, false)},
       {}},
      {"a click on the checked 8 leaves it checked",
       {C::CheckBox2, C::RadioButton1},
       {Ticked(C::RadioButton1, true), Ticked(C::RadioButton2, false)},
       {}},
      {"the depths take no click without FITS",
       {C::RadioButton2},
       {Ticked(C::RadioButton1, true), Ticked(C::RadioButton2, false)},
       {}},
      {"fixed length opens the width", {C::CheckBox4}, {On(C::Edit11), On(C::Edit8)}, {}},
      {"fixed length again locks it", {C::CheckBox4, C::CheckBox4}, {Off(C::Edit11)}, {}},
      {"keeping the name locks the prefix and the length",
       {C::CheckBox3},
       {Off(C::Edit8), Usable(C::CheckBox4, false), Off(C::Edit11)},
       {}},
      {"keeping the name locks a width asked for",
       {C::CheckBox4, C::CheckBox3},
       {Off(C::Edit8), Usable(C::CheckBox4, false), Ticked(C::CheckBox4, true), Off(C::Edit11)},
       {}},
      {"the locked length takes no click",
       {C::CheckBox4, C::CheckBox3, C::CheckBox4},
       {Ticked(C::CheckBox4, true), Off(C::Edit11)},
       {}},
      {"names from the prefix again, the width still asked for",
       {C::CheckBox4, C::CheckBox3, C::CheckBox3},
       {On(C::Edit8), Usable(C::CheckBox4, true), On(C::Edit11)},
       {}},
      {"a typed time opens the pickers and the interval",
       {C::CheckBox5},
       {On(C::DateTimePicker1), On(C::DateTimePicker2), On(C::Edit13), Off(C::Edit12)},
       {}},
      {"the file time again locks them",
       {C::CheckBox5, C::CheckBox5},
       {Off(C::DateTimePicker1), Off(C::DateTimePicker2), Off(C::Edit13)},
       {}},
      {"precise time opens the exposure", {C::CheckBox6}, {On(C::Edit12), Off(C::Edit13)}, {}},
      {"format SER opens the texts its header holds",
       {C::CheckBox7},
       {Locked(C::Edit4), Open(C::Edit5), Open(C::Edit6), Open(C::Edit7), Usable(C::RadioButton1, false),
        Usable(C::RadioButton2, false), Ticked(C::CheckBox7, true)},
       {}},
      {"format SER again locks them", {C::CheckBox7, C::CheckBox7}, kFitsLocked, {}},
      {"format FITS off leaves the SER texts open",
       {C::CheckBox7, C::CheckBox2, C::CheckBox2},
       {Locked(C::Edit4), Open(C::Edit5), Open(C::Edit6), Open(C::Edit7), Usable(C::RadioButton1, false)},
       {}},
      {"format FITS séquence opens the depths and the texts of FITS",
       {C::CheckBox10},
       Join({kFitsOpen, {Ticked(C::CheckBox10, true), Ticked(C::CheckBox2, false)}}),
       {}},
      {"format FITS séquence again locks them", {C::CheckBox10, C::CheckBox10}, kFitsLocked, {}},
      {"format FITS off leaves the depths to the sequence", {C::CheckBox10, C::CheckBox2, C::CheckBox2}, kFitsOpen, {}},
      {"the depths take clicks with the sequence alone",
       {C::CheckBox10, C::RadioButton2},
       {Ticked(C::RadioButton1, false), Ticked(C::RadioButton2, true)},
       {}},
      {"the report opens no FITS box", {C::CheckBox9}, Join({kFitsLocked, {Ticked(C::CheckBox9, true)}}), {}},
      // The template names what is written; with nothing written it is locked.
      {"nothing written locks the name template", {C::CheckBox1}, {Off(C::Edit17)}, {}},
      {"format FITS opens the name template", {C::CheckBox1, C::CheckBox2}, {On(C::Edit17)}, {}},
      {"format SER opens the name template", {C::CheckBox1, C::CheckBox7}, {On(C::Edit17)}, {}},
      {"the FITS sequence opens the name template", {C::CheckBox1, C::CheckBox10}, {On(C::Edit17)}, {}},
      {"the report opens the name template", {C::CheckBox1, C::CheckBox9}, {On(C::Edit17)}, {}},
      {"the last output off locks it again", {C::CheckBox1, C::CheckBox9, C::CheckBox9}, {Off(C::Edit17)}, {}},
      {"Conversion runs the film", {C::Button1}, {}, {"run"}},
      {"Rafraichir scans the film", {C::Button3}, {}, {"scan"}},
      {"Sortie closes the window", {C::Button2}, {}, {"close"}},
      {"Aide opens the help", {C::SpeedButton2}, {}, {"help"}},
      {"the new-folder button asks for a name", {C::SpeedButton1}, {}, {"folder name"}},
  };
  return table;
}

// Goes through the rows in order and never stops early: a difference is noted and the next check
// goes on. An empty result means that every row held.
std::vector<std::string> CheckWindowRules(const std::function<std::unique_ptr<WindowDriver>()>& makeWindow) {
  std::vector<std::string> differences;
  for (const WindowRuleRow& row : WindowRulesTable()) {
    // Lives for one row only, so clicks cannot carry over, and its destructor can wait for a run
    // the row started before the next window is made.
    const std::unique_ptr<WindowDriver> window = makeWindow();
    window->TakeActions();  // the start-up's own
    // A driver drops clicks on disabled controls. Rows such as "the locked length takes no click"
    // depend on that.
    for (const Control c : row.Clicks) window->Click(c);
    // The line gives the value found, not the one expected: if a box should be enabled and is not,
    // it ends in "enabled is false".
    const auto differ = [&](Control c, const char* what, bool expected, bool actual) {
      if (expected == actual) return;
      differences.push_back(std::string(row.Name) + ": " + ControlName(c) + " " + what + " is " +
                            (actual ? "true" : "false"));
    };
    for (const ControlState& state : row.Expected) {
      // The condition asks whether the row sets this part at all; the value it expects is behind
      // the star. An expected false is thus still compared.
      if (state.Enabled) differ(state.Which, "enabled", *state.Enabled, window->Enabled(state.Which));
      if (state.ReadOnly) differ(state.Which, "read-only", *state.ReadOnly, window->ReadOnly(state.Which));
      if (state.WindowColour) differ(state.Which, "window colour", *state.WindowColour, window->WindowColoured(state.Which));
      if (state.Checked) differ(state.Which, "checked", *state.Checked, window->Checked(state.Which));
    }
    // Compared for rows with no actions too, so a click that should only enable boxes is reported
    // if it also starts a run or a scan. The order of the actions counts.
    const std::vector<std::string> actions = window->TakeActions();
    if (actions != row.Actions) {
      std::string shown;
      for (const std::string& action : actions) shown += " " + action;
      // If the help button did nothing, the line would read "Aide opens the help: actions were
      // none".
      differences.push_back(std::string(row.Name) + ": actions were" + (shown.empty() ? " none" : shown));
    }
  }
  return differences;
}

}  // namespace vantelor::testing
