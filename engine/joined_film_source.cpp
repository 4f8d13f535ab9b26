/*
 * Presents a list of films as one run of frames. The constructor records the run index at which
 * each film starts. Per-frame calls go through Locate, which turns a run index into a film and
 * that film's own index, and are then forwarded. The film-wide lists are joined in film order. At
 * least one film is needed before the header's inline methods may ask the front one.
 */
#include "engine/joined_film_source.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/path_text.h"
#include "platform/errors.h"

namespace vantelor {

JoinedFilmSource::JoinedFilmSource(std::vector<std::unique_ptr<FrameSource>> films, std::string name)
    : films_(std::move(films)), prefix_(std::move(name) + "_") {
  std::int64_t count = 0;
  for (const std::unique_ptr<FrameSource>& film : films_) {
    starts_.push_back(static_cast<int>(count));
    count += film->FrameCount();
    // The sum is 64-bit and checked after each film, so the narrowing casts to int here and below
    // cannot lose anything.
    if (count > std::numeric_limits<int>::max()) throw RangeError();
  }
  count_ = static_cast<int>(count);
  // The highest number a name carries is count_ itself, so its digits set one width for the run:
  // 2401 frames give 4 digits, 12000 give 5.
  numberWidth_ = std::max<int>(4, static_cast<int>(std::to_string(count_).size()));
}

std::pair<const FrameSource*, int> JoinedFilmSource::Locate(int k) const {
  // With films of 3, 0 and 2 frames, starts_ is 0, 3, 3. Frame 3 finds the last entry, so it is
  // frame 0 of the third film and the empty one is passed over.
  if (k < 0 || k >= count_) throw RangeError();
  // The last film that starts at or before k (films without frames start where the next one does).
  const auto at = std::upper_bound(starts_.begin(), starts_.end(), k) - 1;
  const auto index = static_cast<std::size_t>(at - starts_.begin());
  return {films_[index].get(), k - *at};
}

std::string JoinedFilmSource::FrameName(int k) const { return prefix_ + PadWithZeros(std::to_string(k + 1), numberWidth_); }

std::string JoinedFilmSource::NamePrefix(const std::string&) const { return prefix_; }

UnixNanos JoinedFilmSource::RecordedTime(int k) const {
  const auto [film, local] = Locate(k);
  return film->RecordedTime(local);
}

void JoinedFilmSource::LoadFrame(int k, FrameState& frame, int colourMode) const {
  const auto [film, local] = Locate(k);
  film->LoadFrame(local, frame, colourMode);
}

std::string JoinedFilmSource::FrameLabel(int k) const {
  const auto [film, local] = Locate(k);
  return film->FrameLabel(local);
}

std::string JoinedFilmSource::TimeWarning(int k) const {
  const auto [film, local] = Locate(k);
  return film->TimeWarning(local);
}

std::vector<std::string> JoinedFilmSource::InputFiles() const {
  std::vector<std::string> files;
  for (const std::unique_ptr<FrameSource>& film : films_) {
    for (std::string& file : film->InputFiles()) files.push_back(std::move(file));
  }
  return files;
}

std::vector<std::optional<FileIdentity>> JoinedFilmSource::InputIdentities() const {
  std::vector<std::optional<FileIdentity>> identities;
  for (const std::unique_ptr<FrameSource>& film : films_) {
    std::vector<std::optional<FileIdentity>> known = film->InputIdentities();
    // Padded with empty identities to one per input file, so that entry i here still belongs to
    // entry i of InputFiles.
    known.resize(film->InputFiles().size());
    identities.insert(identities.end(), known.begin(), known.end());
  }
  return identities;
}

std::vector<std::string> JoinedFilmSource::ScanWarnings() const {
  std::vector<std::string> warnings;
  for (const std::unique_ptr<FrameSource>& film : films_) {
    for (std::string& warning : film->ScanWarnings()) warnings.push_back(std::move(warning));
  }
  return warnings;
}

int JoinedFilmSource::ScannedCount() const {
  std::int64_t count = 0;
  for (const std::unique_ptr<FrameSource>& film : films_) count += film->ScannedCount();
  // A total too large for int is capped here, where the frame count throws.
  return static_cast<int>(std::min<std::int64_t>(count, std::numeric_limits<int>::max()));
}

bool JoinedFilmSource::HasFrameStamps() const {
  return std::all_of(films_.begin(), films_.end(), [](const auto& film) { return film->HasFrameStamps(); });
}

}  // namespace vantelor
