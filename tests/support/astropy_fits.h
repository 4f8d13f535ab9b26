#pragma once

#include <map>
#include <string>
#include <vector>

namespace vantelor::testing {

// Whether /usr/bin/python3 with astropy is installed.
bool HasAstropy();

// What astropy reads of a FITS file (tests/formats/read_fits.py): the asked keywords' values, BITPIX and
// every sample as astropy scales it (BZERO applied), the first row of the file first. A keyword the
// header lacks leaves everything empty.
struct FitsRead {
  std::map<std::string, std::string> Cards;
  std::string Bitpix;
  std::vector<long> Data;
};
FitsRead ReadFitsWithAstropy(const std::string& path, const std::vector<std::string>& keywords = {});

// Empty when fitsverify finds neither error nor warning in the file (or is not installed); else its
// report.
std::string FitsVerifyProblems(const std::string& path);

}  // namespace vantelor::testing
