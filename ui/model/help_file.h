#pragma once

#include <string>
#include <vector>

namespace vantelor {

// Where "Aide" looks for its document, in this order: the help file of the start folder
// ("vantelor.hlp"), then the user's guide as installed (share/doc/vantelor beside the program's bin
// folder), beside the program, and in the start folder.
std::vector<std::string> HelpFileCandidates(const std::string& startDir, const std::string& programDir);

// The first candidate that is a file, or "" when there is none.
std::string FindHelpFile(const std::string& startDir, const std::string& programDir);

}  // namespace vantelor
