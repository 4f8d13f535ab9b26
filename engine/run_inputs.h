#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/file_identity.h"

namespace vantelor {

// The files a run reads, so that none of them is replaced by one of its outputs, whatever path leads
// there: the output folder given as "DIR/." or "DIR/../DIR" or through a link, a relative film path
// beside an absolute output folder. Files are compared by their identity, not by their paths' texts.
class RunInputs {
 public:
  // `film` is the film as the run was given it; `files` are what it reads: the film itself for a film
  // that is one file, each frame's file for a folder; `known` their identities where the film's
  // listing took them (in their order; the others are looked up when first needed).
  RunInputs(std::string film, std::vector<std::string> files, std::vector<std::optional<FileIdentity>> known = {});

  // Throws Error when `output` leads to one of the inputs: "WHAT serait le film lui-même : OUTPUT", or
  // "WHAT serait l'image du film FRAME : OUTPUT". Safe on several threads at once.
  void RefuseAsOutput(const std::string& output, const std::string& what) const;

 private:
  const std::string* InputAt(const FileIdentity& identity) const;

  std::string film_;
  std::vector<std::string> files_;
  std::vector<std::optional<FileIdentity>> known_;
  // Taken once, when the first output that exists is checked (those the listing took are not looked
  // up again): a run into a new folder looks up none.
  mutable std::once_flag identified_;
  mutable std::vector<std::pair<FileIdentity, std::size_t>> identities_;
};

}  // namespace vantelor
