#pragma once
// The window's enabling rules and button actions as one table, for every view: the model's own tests
// run it on a recording view, and a view's tests run it on the view's real widgets.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/model/window_control.h"

namespace vantelor::testing {

// What a test does to a window and reads back from it.
class WindowDriver {
 public:
  virtual ~WindowDriver() = default;
  // Clicks as the user does: a disabled control takes no click.
  virtual void Click(Control control) = 0;
  virtual bool Enabled(Control control) const = 0;
  virtual bool ReadOnly(Control control) const = 0;
  // The window colour, not the button-face colour, behind the box's text.
  virtual bool WindowColoured(Control control) const = 0;
  virtual bool Checked(Control control) const = 0;
  // What the clicks asked of the window beyond its controls, in order, since the last call: "run" (a
  // conversion started), "scan" (the film's count line), "close", "help", "folder name".
  virtual std::vector<std::string> TakeActions() = 0;
};

// The state of one control after a row's clicks; unset parts are not checked.
struct ControlState {
  Control Which;
  std::optional<bool> Enabled;
  std::optional<bool> ReadOnly;
  std::optional<bool> WindowColour;
  std::optional<bool> Checked;
};

struct WindowRuleRow {
  const char* Name;
  std::vector<Control> Clicks;  // from a first start with the design-time values
  std::vector<ControlState> Expected;
  std::vector<std::string> Actions;
};

const std::vector<WindowRuleRow>& WindowRulesTable();

// Runs every row on a fresh window from `makeWindow`; each difference is one line ("row: what").
std::vector<std::string> CheckWindowRules(const std::function<std::unique_ptr<WindowDriver>()>& makeWindow);

}  // namespace vantelor::testing
