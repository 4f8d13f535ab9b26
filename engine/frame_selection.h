#pragma once

#include <string>

#include "engine/conversion_options.h"

namespace vantelor {

// The frames of a film that a run converts: from frame First to frame Last (counted from 1, both
// included), every Step-th. A run over a selection gives each frame the name, number and time it has
// in a run over the whole film.
class FrameSelection {
 public:
  // From the options (none for the film's first frame, its last, and a step of 1). A first frame or
  // step below 1, or a last one below 0, raises the range error.
  FrameSelection(const ConversionOptions& options, int frameCount);

  // How many frames are converted, and the film's index (from 0) of the j-th of them.
  int Count() const { return count_; }
  int FilmIndex(int j) const { return first_ + j * step_; }
  // Whether nothing was chosen: the whole film, as the scan counted it.
  bool IsWholeFilm() const { return whole_; }

 private:
  int first_ = 0;  // from 0
  int step_ = 1;
  int count_ = 0;
  bool whole_ = true;
};

}  // namespace vantelor
