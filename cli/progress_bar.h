#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace vantelor {

// A one-line progress bar on a terminal: frame n of N, frames per second and the time left, redrawn in
// place and erased at the end.
class ProgressBar {
 public:
  using Clock = std::chrono::steady_clock;

  ProgressBar(std::FILE* out, bool enabled) : out_(out), enabled_(enabled) {}

  void Start(int maximum, Clock::time_point now = Clock::now());
  void Update(int position, Clock::time_point now = Clock::now());
  // Removes the bar from the screen so that other text can be printed; the next Update redraws it.
  void Erase();

  // The text of the bar, without the carriage return.
  static std::string Render(int position, int maximum, double seconds, int columns);

 private:
  std::FILE* out_;
  bool enabled_;
  bool drawn_ = false;
  int maximum_ = 0;
  Clock::time_point start_{};
};

}  // namespace vantelor
