#pragma once

#include <string>
#include <vector>

#include "platform/date_time.h"

namespace vantelor {

// Every setting a run reads, taken from the window's controls (or the command line) when it starts.
struct ConversionOptions {
  std::string FilmFolder = DefaultFilmFolder();
  // Films converted after FilmFolder's in the same run, numbered on from it (not stored).
  std::vector<std::string> MoreFilms;
  std::string InputPrefix = "img";
  std::string OutputFolder;
  bool KeepFrameName = false;
  std::string OutputPrefix = "i";
  bool FixedWidth = false;
  std::string NumberWidth = "2";
  int ColourMode = 1;  // 0 "QuickPict N/B", 1 "Moyenne RVB", 2 "Séparation RVB", -1 none
  bool PicOutput = true;
  bool FitsOutput = false;
  int FitsDepth = 8;   // 8 or 16
  std::string ObjectName;
  std::string Telescope;
  std::string Instrument = "QuickCam";
  std::string Observer;
  std::string Comment;
  bool ManualObsTime = false;
  DateTime ManualDate = 0;  // its whole days are the date in UT
  DateTime ManualTime = 0;  // its time of day is the time in UT
  bool PreciseTime = false;   // observation times to the millisecond, with the FITS time cards
  std::string ExposureText;   // exposure time in seconds, "" when not given
  std::string IntervalText;   // frame interval of a typed time: seconds, or "1/N" for N frames a second
  bool SerOutput = false;     // the whole film as one SER file as well
  // The frames converted: from, to (counted from 1, "" for the film's first and last) and the step.
  std::string FramesFromText;
  std::string FramesToText;
  std::string FramesStepText;
  bool UseCaptureLog = true;  // the capture program's log beside the film fills what the boxes leave empty
  bool StrictSer = false;     // a SER film whose size does not fit its header is refused, not salvaged

  // The camera software's film folder: on Windows its install folder, elsewhere QuickCam/film at home.
  static std::string DefaultFilmFolder();
};

}  // namespace vantelor
