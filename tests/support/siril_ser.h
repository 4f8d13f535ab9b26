#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vantelor::testing {

// Empty when siril-cli and /usr/bin/python3 with astropy are installed; else what is missing.
std::string SirilMissing();

// A frame as Siril 1.0.6 saves it in FITS and astropy reads it back.
struct SirilFrame {
  int Planes = 0;
  int Height = 0;
  int Width = 0;
  std::string DateObs;       // DATE-OBS, which Siril takes from the frame's trailer stamp
  std::vector<int> Samples;  // plane by plane, then FITS row by row: Siril puts the bottom row first
};

// Siril loads the SER file (as the first frame of its sequence) and saves it as FITS: "load NAME.ser",
// "save out". Nothing when Siril refuses the file (it takes no SER file of a single frame).
std::optional<SirilFrame> SirilFirstFrame(const std::string& serPath);

// Siril splits every frame of a mono SER sequence into its four Bayer cells ("seqsplit_cfa"), one FITS
// file per cell and frame: the DATE-OBS of each frame's first cell, in frame order. Empty when Siril
// refuses the file.
std::vector<std::string> SirilFrameDates(const std::string& serPath, int frameCount);

// Siril debayers a Bayer FITS file as it reads its BAYERPAT and ROWORDER ("convert NAME -debayer"):
// the mean of its red, green and blue planes, 4 pixels in from each edge. Empty when Siril fails.
// Siril 1.0.6 crashes on frames of a few pixels: give it one of tens of pixels each way.
std::vector<double> SirilDebayeredMeans(const std::string& fitsPath);

// Siril gathers the FITS files NAME1.fit, NAME2.fit, ... of `folder` into NAME.ser ("convert NAME -ser").
// False when it fails.
bool SirilWriteSer(const std::string& folder, const std::string& name);

}  // namespace vantelor::testing
