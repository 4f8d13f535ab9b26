#pragma once

#include <optional>
#include <span>
#include <string>

namespace vantelor {

// The window's controls, by their design names. A view keeps one widget per control (the radio group
// is one control of three items).
enum class Control {
  Button1, Button3, SpeedButton2, Button2,
  CheckBox1, CheckBox2, RadioButton1, RadioButton2, RadioGroup1,
  Edit4, Edit5, Edit6, Edit7, Edit3,
  DirectoryEdit1, Edit9, CheckBox3, Edit8, CheckBox4, Edit11,
  Edit2, ProgressBar1,
  CheckBox5, DateTimePicker1, DateTimePicker2,
  SpeedButton1, Image1, DirectoryListBox1,
  CheckBox6, Edit12, Edit13, CheckBox7, CheckBox8,
  Edit14, Edit15, Edit16,
  CheckBox9, CheckBox10, Edit17,
};

// "Edit4" for Control::Edit4: the widget's object name, and the name the settings table gives.
const char* ControlName(Control control);
std::optional<Control> ControlNamed(const std::string& name);

// Every control, in the order of the enumeration.
std::span<const Control> AllControls();

// The order of the tab stops; the radio group stands for its three items, in their order, and the film
// folder's box for its text and its browse button.
std::span<const Control> TabOrder();

}  // namespace vantelor
