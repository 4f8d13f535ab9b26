#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formats/writer_context.h"
#include "platform/date_time.h"

namespace vantelor {

// Every setting a run reads, built and checked at the boundary it comes from (the window's controls,
// the flags, the store) when the run starts; below that no field is text to be parsed. The colour mode,
// the FITS depth, the observation texts, the comment, the precise time and the exposure are the
// writers' part (WriterSettings).
struct ConversionOptions : WriterSettings {
  ConversionOptions() = default;

  std::string FilmFolder = DefaultFilmFolder();
  // Films converted after FilmFolder's in the same run, numbered on from it (not stored).
  std::vector<std::string> MoreFilms;
  std::string InputPrefix = "img";
  std::string OutputFolder;
  bool KeepFrameName = false;
  std::string OutputPrefix = "i";
  bool FixedWidth = false;
  int NumberWidth = 2;  // the fixed width, read from its text once (the rule of StrToInt)
  bool PicOutput = true;
  bool FitsOutput = false;
  bool ManualObsTime = false;
  DateTime ManualDate = 0;  // its whole days are the date in UT
  DateTime ManualTime = 0;  // its time of day is the time in UT
  std::optional<RationalSeconds> Interval;  // frame interval of a typed time, when given
  bool FitsSequenceOutput = false;  // the whole film in one FITS file, one extension per frame
  bool Report = false;              // the capture report FILMSTEM.rapport.txt beside the outputs
  // The outputs' names from a template (engine/name_template), or the WinJUPOS preset for the film-wide
  // outputs; empty: the usual names.
  std::string NameTemplate;
  bool SerOutput = false;     // the whole film as one SER file as well
  // The frames converted: from, to (counted from 1; none for the film's first and last) and the step.
  std::optional<int> FirstFrame;
  std::optional<int> LastFrame;
  std::optional<int> FrameStep;
  bool UseCaptureLog = true;  // the capture program's log beside the film fills what the boxes leave empty
  bool StrictSer = false;     // a SER film whose size does not fit its header is refused, not salvaged

  // The camera software's film folder: on Windows its install folder, elsewhere QuickCam/film at home.
  static std::string DefaultFilmFolder();
};

}  // namespace vantelor
