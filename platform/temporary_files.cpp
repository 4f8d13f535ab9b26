/*
 * Works out the PART of an output's temporary name, recognises such names in a folder listing and
 * clears the stale ones. The first request for a folder reads it whole and groups its temporaries
 * by PART in an index that the process shares under one lock. A request then takes its own list
 * out of the index and removes the files after the lock is released, leaving RemoveIfAbandoned to
 * judge whether a file is still in use.
 */
#include "platform/temporary_files.h"

#include "platform/temporary_files_os.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace vantelor {
namespace {

constexpr std::size_t kMaxNameBytes = 255;
constexpr std::size_t kAddedBytes = 13;  // ".", ".XXXXXX", ".part"
constexpr std::size_t kHashBytes = 9;    // "~" and 8 hex digits

std::uint32_t Fnv1a(const std::string& text) {
  std::uint32_t hash = 2166136261u;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// The stale temporaries seen in each folder when it was first read, by PART.
struct StaleIndex {
  std::mutex Lock;
  std::unordered_map<std::string, std::unordered_map<std::string, std::vector<std::string>>> ByFolder;
};

StaleIndex& TheIndex() {
  static StaleIndex* index = new StaleIndex;
  return *index;
}

std::unordered_map<std::string, std::vector<std::string>> ReadCandidates(const std::string& folder) {
  std::unordered_map<std::string, std::vector<std::string>> found;
  for (const std::string& entry : FolderEntries(folder)) {
    std::string part;
    if (IsTemporaryName(entry, part)) found[part].push_back(entry);
  }
  return found;
}

}  // namespace

std::string TemporaryNamePart(const std::string& name) {
  if (name.size() + kAddedBytes <= kMaxNameBytes) return name;
  // 255 - 13 - 9 leaves 233 bytes. A name of 242 bytes is still kept whole; one of 243 is cut to
  // at most 233 plus the 9 of the hash.
  std::size_t keep = kMaxNameBytes - kAddedBytes - kHashBytes;
  // Not inside a UTF-8 character: back over continuation bytes to its lead byte.
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  char hash[kHashBytes + 1];
  std::snprintf(hash, sizeof hash, "~%08x", static_cast<unsigned>(Fnv1a(name)));
  return name.substr(0, keep) + hash;
}

bool IsTemporaryName(const std::string& entry, std::string& part) {
  static constexpr std::string_view kEnd = ".part";
  if (entry.size() < kAddedBytes + 1 || entry[0] != '.' || entry.compare(entry.size() - kEnd.size(), kEnd.size(), kEnd) != 0) {
    return false;
  }
  // For ".a.012abc.part" (14 bytes) this is 3, the index of the first hex digit, and PART is "a".
  // The length check above keeps it at 3 or more.
  const std::size_t digits = entry.size() - kEnd.size() - 6;
  if (entry[digits - 1] != '.') return false;
  for (std::size_t i = digits; i < digits + 6; ++i) {
    if (!IsLowerHex(entry[i])) return false;
  }
  part = entry.substr(1, digits - 2);
  return !part.empty();
}

void RemoveStaleTemporaries(const std::string& folder, const std::string& name) {
  StaleIndex& index = TheIndex();
  std::vector<std::string> stale;
  {
    const std::lock_guard<std::mutex> guard(index.Lock);
    auto known = index.ByFolder.find(folder);
    // Read under the lock, so threads asking together share one read. An unreadable folder is
    // indexed as empty and not tried again.
    if (known == index.ByFolder.end()) known = index.ByFolder.emplace(folder, ReadCandidates(folder)).first;
    const auto mine = known->second.find(TemporaryNamePart(name));
    if (mine == known->second.end()) return;
    stale = std::move(mine->second);
    known->second.erase(mine);
  }
  // Plain concatenation: `folder` must be empty or end with its separator.
  for (const std::string& entry : stale) RemoveIfAbandoned(folder + entry);
}

}  // namespace vantelor
