#include "frames/avi_frame_loader.h"

#include "frames/preview_size.h"
#include "frames/samples.h"
#include "frames/ser_frame_loader.h"

namespace vantelor {

void ShowAviFrame(FrameState& frame, const AviFile& film, int k, int colourMode, FrameView& view,
                  const FrameLimits& limits) {
  CheckFrameLimits(film.Format().Width, FrameFormat::Bit24, colourMode, limits);
  frame.FromSer = true;
  film.ReadFrame(k, frame.CurrentFrame, frame.Ser, frame.FilmBytes, colourMode == kModeLayers);
  ShowFilmPicture(frame, colourMode, view);
}

}  // namespace vantelor
