#pragma once

#include <cstdint>
#include <string>

#include "platform/date_time.h"

namespace vantelor {

// Output names from a template: the text with fields in braces replaced by the frame's values.
//   {prefix}  the trimmed output prefix        {number}   the frame's number text (with --width's zeros)
//   {number:N} the number with zeros to N digits {stem}   the film's stem
//   {layer}   the layer letter, r, g or b (empty in colour modes 0 and 1)
//   {date}    the UT date, yyyy-mm-dd          {hhmm}     the UT hours and minutes
//   {t}       the tenth of a minute, 0 to 9    {ss}       the UT seconds
//   {object}  the object                       {filter}   the filter
// Times are the observation moment rounded to the millisecond, as in the status line, then truncated
// to the field's unit. Characters that no file name may hold (/ \ : * ? " < > | and controls) become
// "_" in the values.
struct NameFields {
  std::string Prefix;
  std::string Number;
  std::string Stem;
  std::string Layer;
  UnixNanos Time = 0;
  std::string Object;
  std::string Filter;
};

// The WinJUPOS preset, `--name winjupos`: film-wide outputs named yyyy-mm-dd-hhmm_t-OBJECT from the
// middle of the film (without "-OBJECT" when there is no object); frames keep their usual names.
inline constexpr const char* kWinJuposPreset = "winjupos";
inline constexpr const char* kWinJuposTemplate = "{date}-{hhmm}_{t}-{object}";

bool IsWinJuposPreset(const std::string& nameTemplate);
// Throws Error naming the fault: an unknown field, a brace left open, a width that is no number.
void CheckNameTemplate(const std::string& nameTemplate);
std::string ExpandNameTemplate(const std::string& nameTemplate, const NameFields& fields);
// The WinJUPOS name of a moment and an object.
std::string WinJuposName(UnixNanos middle, const std::string& object);

}  // namespace vantelor
