#pragma once

namespace vantelor {

// Points each of the standard descriptors 0, 1 and 2 that is closed at the null device. A program
// started with one closed (`>&-`, some launchers and cron) would otherwise hand that number to the
// first file it opens, and its status lines would go into that file. Called first thing in main,
// before anything is opened. Nothing to do on Windows, where files are handles apart from the
// standard ones.
void OpenClosedStandardStreams();

}  // namespace vantelor
