#pragma once

#include <string>

#include "engine/run_host.h"
#include "platform/byte_file.h"

namespace vantelor {

// How a run treats an output file that already exists, chosen once for the run: the window and
// `--overwrite ask` ask the host; `all` replaces; `never` stops at the first and never replaces one;
// `skip` keeps each existing file and writes the missing ones.
enum class OverwritePolicy { Ask, All, Never, Skip };

// What the gate decides for one output path.
enum class GateDecision {
  Replace,    // write it, replacing whatever stands there
  WriteNew,   // write it by a commit that cannot replace (another run may write the same name)
  SkipFile,   // keep the existing file, go on with the output's other files
  SkipFrame,  // keep this frame's files from here on, go on with the next frame
  Stop,       // write nothing more: the run ends interrupted
};

// The one place that decides about existing files, owned by the run and asked by every output: each
// format's files of a frame and the film-wide files alike. The question is asked about the first file
// of an output; after All, nothing is asked again in the run.
class ExistingFileGate {
 public:
  // `listsOnly`: the writers write nothing (a dry run), so nothing is asked and nothing refused.
  ExistingFileGate(OverwritePolicy policy, RunHost& host, bool listsOnly = false)
      : policy_(policy), host_(host), listsOnly_(listsOnly) {}

  // The decision about an output whose (first) file goes to `path`.
  GateDecision Decide(const std::string& path);
  // The decision about a further file of the same output (a layer set's green and blue files), once
  // its first file was decided `first`.
  GateDecision DecideFollower(const std::string& path, GateDecision first) const;
  // What it means when a WriteNew commit found a file under its name: kept with `skip`, a stop with
  // `never`.
  GateDecision OnNameTaken() const;
  // How a decided file is put under its name.
  static CommitMode CommitOf(GateDecision decision) {
    return decision == GateDecision::WriteNew ? CommitMode::NoReplace : CommitMode::Replace;
  }

  OverwritePolicy Policy() const { return policy_; }
  bool OverwriteAll() const { return overwriteAll_; }

 private:
  const OverwritePolicy policy_;
  RunHost& host_;
  const bool listsOnly_;
  bool overwriteAll_ = false;
};

}  // namespace vantelor
