/*
 * Turns a frame position and the elapsed time into one line of text and redraws that line in
 * place. Start sets the maximum and the time origin that Update measures from, so Update draws
 * nothing before a Start with a positive maximum. The drawn flag lets Erase touch the terminal
 * only while a bar is on it.
 */
#include "cli/progress_bar.h"

#include <algorithm>
#include <cmath>

namespace vantelor {

std::string ProgressBar::Render(int position, int maximum, double seconds, int columns) {
  char counts[96];
  const double rate = seconds > 0 ? position / seconds : 0.0;
  std::string left = "--:--";
  if (position > 0 && maximum >= position && rate > 0) {
    // Assumes the mean rate so far holds: 30 of 120 frames in 10 s is 3 a second, so the other 90
    // take 30 s, shown as 0:30.
    const long rest = std::lround((maximum - position) / rate);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", rest / 60, rest % 60);
    left = text;
  }
  std::snprintf(counts, sizeof counts, " %d/%d  %.1f images/s  reste %s", position, maximum, rate, left.c_str());
  // The 3 stands for the two brackets and one column left free at the right edge; a long count
  // text still leaves 10 cells, even if the line then exceeds `columns`.
  const int width = std::max(10, columns - static_cast<int>(std::string(counts).size()) - 3);
  const int filled = maximum > 0 ? std::clamp(position * width / maximum, 0, width) : 0;
  std::string bar(static_cast<std::size_t>(width) + 2, '.');
  bar.front() = '[';
  bar.back() = ']';
  std::fill_n(bar.begin() + 1, filled, '#');
  bar.append(counts);
  return bar;
}

void ProgressBar::Start(int maximum, Clock::time_point now) {
  maximum_ = maximum;
  start_ = now;
}

void ProgressBar::Update(int position, Clock::time_point now) {
  if (!enabled_ || maximum_ <= 0) return;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  std::fprintf(out_, "\r%s\033[K", Render(position, maximum_, seconds, 72).c_str());
  std::fflush(out_);
  drawn_ = true;
}

void ProgressBar::Erase() {
  if (!drawn_) return;
  std::fputs("\r\033[K", out_);
  std::fflush(out_);
  drawn_ = false;
}

}  // namespace vantelor
