/*
 * Stops an output from replacing a file the run reads. The first output with an identity makes
 * InputAt build a sorted table of the inputs' identities; later checks only search it, so they
 * need no lock of their own.
 */
#include "engine/run_inputs.h"

#include <algorithm>

#include "platform/errors.h"
#include "platform/output_folder_names.h"

namespace vantelor {
namespace {

// Volume first, since a file's number is unique only within its volume.
bool IdentityLess(const std::pair<FileIdentity, std::size_t>& a, const std::pair<FileIdentity, std::size_t>& b) {
  return a.first.Volume != b.first.Volume ? a.first.Volume < b.first.Volume : a.first.File < b.first.File;
}

}  // namespace

RunInputs::RunInputs(std::string film, std::vector<std::string> files, std::vector<std::optional<FileIdentity>> known)
    : film_(std::move(film)), files_(std::move(files)), known_(std::move(known)) {}

const std::string* RunInputs::InputAt(const FileIdentity& identity) const {
  std::call_once(identified_, [this] {
    for (std::size_t i = 0; i < files_.size(); ++i) {
      // An identity the listing took is used as it is; `known_` may be shorter than `files_`.
      // Files without an identity are left out and can never match.
      const std::optional<FileIdentity> id = i < known_.size() && known_[i] ? known_[i] : IdentityOf(files_[i]);
      if (id) identities_.emplace_back(*id, i);
    }
    std::sort(identities_.begin(), identities_.end(), IdentityLess);
  });
  // The index 0 is a filler: IdentityLess compares identities alone.
  const std::pair<FileIdentity, std::size_t> key{identity, 0};
  const auto found = std::lower_bound(identities_.begin(), identities_.end(), key, IdentityLess);
  if (found == identities_.end() || !(found->first == identity)) return nullptr;
  return &files_[found->second];
}

void RunInputs::RefuseAsOutput(const std::string& output, const std::string& what) const {
  // A name that does not stand in the output folder leads nowhere: no input can be reached through it.
  if (!MayStand(output)) return;
  const std::optional<FileIdentity> identity = IdentityOf(output);
  if (!identity) return;
  const std::string* input = InputAt(*identity);
  if (input == nullptr) return;
  // A film that is one file appears among the inputs under its own path; a folder's frame does not
  // equal `film_` and gets the other message.
  if (*input == film_) throw Error(what + " serait le film lui-même : " + output);
  throw Error(what + " serait l'image du film " + *input + " : " + output);
}

}  // namespace vantelor
