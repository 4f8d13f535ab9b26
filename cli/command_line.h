#pragma once

#include <cstdint>

#include <optional>
#include <string>
#include <vector>

#include "cli/processors.h"
#include "engine/conversion_options.h"
#include "engine/existing_file_gate.h"

namespace vantelor {

struct CommandLine {
  ConversionOptions Options;
  OverwritePolicy Overwrite = OverwritePolicy::Never;
  bool DryRun = false;
  bool Quiet = false;
  bool SaveSettings = false;
  bool OutputGiven = false;
  bool MakeOutputFolder = false;  // --mkdir: a missing output folder is created
  std::vector<std::string> Notices;  // warnings for standard error, in French
  int Jobs = 1;  // frames converted at once; ParseCommandLine starts it at ProcessorsAvailable()
  bool JobsGiven = false;
  // The memory the frames of the run may hold, in MiB; ParseCommandLine starts it at a quarter of the
  // physical memory (0 when the system does not say: no limit).
  std::int64_t MemoryMiB = 0;
};

constexpr int kExitDone = 0;
constexpr int kExitError = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInterrupted = 3;

// Reads the arguments over `line`, whose options already hold the defaults. Returns an exit code when the
// command ends here (help, version, a usage error), nothing when the run goes on.
std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& line, bool interactive);

}  // namespace vantelor
