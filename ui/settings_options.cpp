/*
 * Copies the settings field by field between their stored form and the conversion options. The two
 * functions mirror each other, so a setting added to one needs its line in the other.
 */
#include "ui/settings_options.h"

#include "platform/dir_search.h"

namespace vantelor {

void ApplyStoredSettings(const StoredSettings& s, ConversionOptions& o, DateTime now) {
  o.FilmFolder = s.FilmDir;
  o.Comment = s.Comment;
  o.PicOutput = s.FormatPIC;
  o.FitsOutput = s.FormatFITS;
  // FormatFITS8 alone decides the depth; FormatFITS16 is not read.
  o.FitsDepth = s.FormatFITS8 ? 8 : 16;
  o.ObjectName = s.Object;
  o.Telescope = s.Telescop;
  o.Instrument = s.Instrume;
  o.Observer = s.Observer;
  // A stored folder that does not exist leaves the output folder already in the options.
  if (FolderExists(s.PicDir)) o.OutputFolder = s.PicDir;
  o.ColourMode = s.Couleur;
  o.FixedWidth = s.Suffixe2;
  o.InputPrefix = s.Prefixe1;
  o.OutputPrefix = s.Prefixe2;
  o.NumberWidth = s.Longueur2;
  o.ManualObsTime = s.DateObs;
  o.ManualDate = o.ManualTime = now;
  o.KeepFrameName = s.NomFixe;
}

StoredSettings StoredSettingsOf(const ConversionOptions& o) {
  StoredSettings s;
  s.FilmDir = o.FilmFolder;
  s.Comment = o.Comment;
  s.FormatPIC = o.PicOutput;
  s.FormatFITS = o.FitsOutput;
  s.FormatFITS8 = o.FitsDepth == 8;
  // Exactly one of the two flags is set; a depth other than 8 is stored as 16.
  s.FormatFITS16 = !s.FormatFITS8;
  s.Object = o.ObjectName;
  s.Telescop = o.Telescope;
  s.Instrume = o.Instrument;
  s.Observer = o.Observer;
  s.PicDir = o.OutputFolder;
  s.Couleur = o.ColourMode;
  s.Suffixe2 = o.FixedWidth;
  s.Prefixe1 = o.InputPrefix;
  s.Prefixe2 = o.OutputPrefix;
  s.Longueur2 = o.NumberWidth;
  s.DateObs = o.ManualObsTime;
  s.NomFixe = o.KeepFrameName;
  return s;
}

}  // namespace vantelor
