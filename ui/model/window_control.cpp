/*
 * Ties the window's controls to their names and gives the two orders in which they are walked. One
 * table serves the lookups in both directions, each a linear search, and the list of all controls
 * is derived from it at compile time. The tab order is a separate list, kept by hand. The spans
 * handed out view constants that last as long as the program, so callers may keep them.
 */
#include "ui/model/window_control.h"

#include <array>
#include <iterator>

namespace vantelor {
namespace {

struct Named {
  Control Which;
  const char* Name;
};

// The rows follow the enumeration, since AllControls promises that order and copies it from here.
// The compiler does not notice a missing row: the control would then have an empty name and could
// not be found by name.
constexpr Named kControls[] = {
    {Control::Button1, "Button1"},           {Control::Button3, "Button3"},
    {Control::SpeedButton2, "SpeedButton2"}, {Control::Button2, "Button2"},
    {Control::CheckBox1, "CheckBox1"},       {Control::CheckBox2, "CheckBox2"},
    {Control::RadioButton1, "RadioButton1"}, {Control::RadioButton2, "RadioButton2"},
    {Control::RadioGroup1, "RadioGroup1"},   {Control::Edit4, "Edit4"},
    {Control::Edit5, "Edit5"},               {Control::Edit6, "Edit6"},
    {Control::Edit7, "Edit7"},               {Control::Edit3, "Edit3"},
    {Control::DirectoryEdit1, "DirectoryEdit1"}, {Control::Edit9, "Edit9"},
    {Control::CheckBox3, "CheckBox3"},       {Control::Edit8, "Edit8"},
    {Control::CheckBox4, "CheckBox4"},       {Control::Edit11, "Edit11"},
    {Control::Edit2, "Edit2"},               {Control::ProgressBar1, "ProgressBar1"},
    {Control::CheckBox5, "CheckBox5"},       {Control::DateTimePicker1, "DateTimePicker1"},
    {Control::DateTimePicker2, "DateTimePicker2"}, {Control::SpeedButton1, "SpeedButton1"},
    {Control::Image1, "Image1"},             {Control::DirectoryListBox1, "DirectoryListBox1"},
    {Control::CheckBox6, "CheckBox6"},       {Control::Edit12, "Edit12"},
    {Control::Edit13, "Edit13"},             {Control::CheckBox7, "CheckBox7"},
    {Control::CheckBox8, "CheckBox8"},       {Control::Edit14, "Edit14"},
    {Control::Edit15, "Edit15"},             {Control::Edit16, "Edit16"},
    {Control::CheckBox9, "CheckBox9"},       {Control::CheckBox10, "CheckBox10"},
    {Control::Edit17, "Edit17"},
};

// Sized and filled from the table, so a row added there appears here without another edit.
constexpr auto kAll = [] {
  std::array<Control, std::size(kControls)> all{};
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = kControls[i].Which;
  return all;
}();

// Reading order: the buttons, the formats, the observation boxes, the film column, the typed date
// after the box that enables it, the output folder, then the band below the tree and the preview, row
// by row.
constexpr Control kTabOrder[] = {
    Control::Button1,   Control::Button3,   Control::SpeedButton2, Control::Button2,      Control::CheckBox1,
    Control::CheckBox2, Control::RadioButton1, Control::RadioButton2, Control::RadioGroup1, Control::Edit4,
    Control::Edit5,     Control::Edit6,     Control::Edit7,        Control::Edit3,        Control::DirectoryEdit1,
    Control::Edit9,     Control::CheckBox3, Control::Edit8,        Control::CheckBox4,    Control::Edit11,
    Control::CheckBox5, Control::DateTimePicker1, Control::DateTimePicker2, Control::SpeedButton1,
    Control::DirectoryListBox1, Control::CheckBox6, Control::Edit12, Control::Edit13, Control::CheckBox7,
    Control::CheckBox8, Control::Edit14, Control::Edit15, Control::Edit16, Control::CheckBox10,
    Control::Edit17,    Control::CheckBox9,
};

}  // namespace

const char* ControlName(Control control) {
  for (const Named& named : kControls) {
    if (named.Which == control) return named.Name;
  }
  return "";
}

// The match is exact, case included: "edit4" finds nothing. WindowModel's StoreControls calls
// value() on the result, so a settings row whose name is not in the table throws there.
std::optional<Control> ControlNamed(const std::string& name) {
  for (const Named& named : kControls) {
    if (name == named.Name) return named.Which;
  }
  return std::nullopt;
}

std::span<const Control> AllControls() { return kAll; }

// Edit2, ProgressBar1 and Image1 are in AllControls but have no tab stop here, so the two spans
// differ in length as well as order.
std::span<const Control> TabOrder() { return kTabOrder; }

}  // namespace vantelor
