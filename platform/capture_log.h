#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/date_time.h"

namespace vantelor {

// What a capture program wrote about a film in the text log beside it. A log holds what its program
// knew: every field may be missing. Texts are UTF-8.
struct CaptureLog {
  std::string Observer;
  std::string Telescope;
  std::string Camera;
  std::string Filter;
  std::optional<RationalSeconds> Exposure;
  std::string Gain;  // the camera's gain setting as a decimal text with a point: "300", "1.5"
  std::optional<int> Binning;
  std::optional<UnixNanos> Start;  // UT, the first frame
  std::optional<UnixNanos> Mid;
  std::optional<UnixNanos> End;    // UT, the last frame
  std::optional<std::int64_t> FrameCount;

  // Whether no line of the log was one we know.
  bool IsEmpty() const;
};

// Reads the lines of a log, "Key=Value" or "Key: Value", keys in any letter case. Known keys, from
// the two most used capture programs:
//   the film's NAME.txt: Observer, Scope (or Telescope), Camera, Filter, Start(UT), Mid(UT), End(UT),
//     Frames captured, Shutter (or Exposure), Gain, Binning, and Date for times given without one;
//   HH_MM_SS.CameraSettings.txt: Gain, Exposure, StartCapture, MidCapture, EndCapture, FrameCount.
// Unknown keys, "[section]" lines, comments and lines without a key are passed over, and so is a value
// that cannot be read. Numbers take "." or "," before their decimals; an exposure without its unit is
// in milliseconds ("10.5", "10,5ms", "0.02 s", "500us"); a gain keeps its leading number ("300 (50%)");
// binning reads "2", "2x2" and "no" (1). Times are "2023-01-20T13:23:45.1234567Z" (or with a blank for
// the "T"), or a time of day ("13:23:45.123", "132345.123") on the Date key's day ("2023-01-20",
// "20.01.2023", "200123" as Date_format says, ddMMyy by default) or else on the day that begins the
// film's name ("2023-01-20-1323_1-U-G-Jup"); an end before its start on a day given once is the next
// day. Text that is not UTF-8 is read as Windows-1252.
CaptureLog ParseCaptureLog(std::string_view text, std::string_view filmName = {});

// The log beside a film, or an empty text: for a file NAME.EXT, NAME.CameraSettings.txt or NAME.txt in
// its folder; for a folder of frames, the same names made of the folder's name, beside it or in it.
std::string CaptureLogPathFor(const std::string& filmPath);

// Reads and parses the log at `path`, up to its first 64 KiB. Nothing when it cannot be read or holds
// no line we know.
std::optional<CaptureLog> ReadCaptureLog(const std::string& path, std::string_view filmName);

}  // namespace vantelor
