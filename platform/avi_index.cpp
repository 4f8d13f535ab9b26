#include "platform/avi_index.h"

#include <algorithm>
#include <array>

#include "platform/errors.h"

namespace vantelor {
namespace {

constexpr FourCc kRiff = MakeFourCc("RIFF");
constexpr FourCc kList = MakeFourCc("LIST");
constexpr std::size_t kIdx1Entry = 16;
constexpr std::size_t kStdIndexHeader = 24;
constexpr std::size_t kStdIndexEntry = 8;
constexpr std::uint8_t kIndexOfChunks = 1;
constexpr std::uint32_t kNotKeyFrame = 0x80000000u;
// Index entries are read this many at a time, so that memory does not follow a long index.
constexpr std::size_t kEntriesPerRead = 4096;

std::uint32_t Le32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

std::uint64_t Le64(const std::uint8_t* at) { return Le32(at) | static_cast<std::uint64_t>(Le32(at + 4)) << 32; }

struct ChunkHead {
  FourCc Id = 0;
  std::uint32_t Size = 0;
};

std::optional<ChunkHead> ReadHead(const AviReadAt& read, std::uint64_t offset) {
  std::array<std::uint8_t, 8> bytes{};
  if (!read(offset, bytes)) return std::nullopt;
  return ChunkHead{Le32(bytes.data()), Le32(bytes.data() + 4)};
}

std::optional<FourCc> ReadCode(const AviReadAt& read, std::uint64_t offset) {
  std::array<std::uint8_t, 4> bytes{};
  if (!read(offset, bytes)) return std::nullopt;
  return Le32(bytes.data());
}

// Where a chunk of `size` bytes of data at `data` ends, padding included, held at `limit`.
std::uint64_t ChunkEnd(std::uint64_t data, std::uint32_t size, std::uint64_t limit) {
  const std::uint64_t padded = static_cast<std::uint64_t>(size) + (size & 1);
  return padded > limit - std::min(data, limit) ? limit : data + padded;
}

bool IsPrintableCode(FourCc id) {
  for (int i = 0; i < 4; ++i) {
    const auto c = static_cast<std::uint8_t>(id >> (8 * i));
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// Frames found so far, each checked to start after the one before and to end within the file.
class FrameList {
 public:
  explicit FrameList(std::uint64_t fileSize) : fileSize_(fileSize) {}

  // False for a frame out of order, overlapping the one before or past the end of the file.
  bool Add(std::uint64_t offset, std::uint32_t size) {
    if (size == 0) return true;
    if (offset < end_ || offset > fileSize_ || size > fileSize_ - offset) return false;
    frames_.push_back({offset, size});
    end_ = offset + size;
    return true;
  }
  // The walk's last frame, which the end of the file may cut short.
  void AddCut(std::uint64_t offset, std::uint32_t size) {
    if (size != 0 && offset >= end_) frames_.push_back({offset, size});
  }
  std::vector<AviFrameChunk> Take() { return std::move(frames_); }
  bool Empty() const { return frames_.empty(); }

 private:
  std::uint64_t fileSize_;
  std::uint64_t end_ = 0;
  std::vector<AviFrameChunk> frames_;
};

// Calls `entry(bytes)` for `count` entries of `entrySize` bytes at `offset`, read a block at a time;
// false when the file ends first or `entry` says no.
template <typename Entry>
bool ForEachEntry(const AviReadAt& read, std::uint64_t offset, std::uint64_t count, std::size_t entrySize, Entry entry) {
  std::vector<std::uint8_t> block;
  while (count > 0) {
    const std::size_t now = static_cast<std::size_t>(std::min<std::uint64_t>(count, kEntriesPerRead));
    block.resize(now * entrySize);
    if (!read(offset, block)) return false;
    for (std::size_t i = 0; i < now; ++i) {
      if (!entry(block.data() + i * entrySize)) return false;
    }
    offset += block.size();
    count -= now;
  }
  return true;
}

std::optional<std::vector<AviFrameChunk>> FromOpenDml(const AviReadAt& read, std::uint64_t fileSize,
                                                      const AviHeader& header) {
  FrameList frames(fileSize);
  std::uint64_t indexEnd = 0;
  for (const AviIndexChunk& chunk : header.SuperIndex) {
    if (chunk.Offset < indexEnd || chunk.Offset > fileSize || fileSize - chunk.Offset < 8 + kStdIndexHeader) {
      return std::nullopt;
    }
    const std::optional<ChunkHead> head = ReadHead(read, chunk.Offset);
    std::array<std::uint8_t, kStdIndexHeader> fields{};
    if (!head || !read(chunk.Offset + 8, fields)) return std::nullopt;
    const std::uint64_t data = chunk.Offset + 8;
    if (head->Size < kStdIndexHeader || head->Size > fileSize - data) return std::nullopt;
    indexEnd = data + head->Size;
    const std::uint16_t longsPerEntry = static_cast<std::uint16_t>(fields[0] | fields[1] << 8);
    if (longsPerEntry != 2 || fields[2] != 0 || fields[3] != kIndexOfChunks) return std::nullopt;
    if (!IsAviVideoChunk(Le32(fields.data() + 8), header.Stream)) return std::nullopt;
    const std::uint32_t inUse = Le32(fields.data() + 4);
    if (inUse > (head->Size - kStdIndexHeader) / kStdIndexEntry) return std::nullopt;
    const std::uint64_t base = Le64(fields.data() + 12);
    const bool whole = ForEachEntry(read, data + kStdIndexHeader, inUse, kStdIndexEntry, [&](const std::uint8_t* e) {
      const std::uint32_t offset = Le32(e);
      const std::uint32_t size = Le32(e + 4) & ~kNotKeyFrame;
      if (base > fileSize) return false;
      return frames.Add(base + offset, size);
    });
    if (!whole) return std::nullopt;
  }
  if (frames.Empty()) return std::nullopt;
  return frames.Take();
}

std::optional<std::vector<AviFrameChunk>> FromIdx1(const AviReadAt& read, std::uint64_t fileSize,
                                                   const AviLayout& layout, const AviHeader& header) {
  FrameList frames(fileSize);
  std::optional<std::uint64_t> base;
  const bool whole = ForEachEntry(read, layout.Idx1->Offset, layout.Idx1->Size / kIdx1Entry, kIdx1Entry,
                                  [&](const std::uint8_t* e) {
    const FourCc id = Le32(e);
    if (!IsAviVideoChunk(id, header.Stream)) return true;
    const std::uint32_t offset = Le32(e + 8);
    const std::uint32_t size = Le32(e + 12);
    if (!base) {
      // Offsets count from the movi code in most files, from the file's start in some: the first
      // entry's chunk header tells which.
      for (const std::uint64_t candidate : {layout.MoviBase, std::uint64_t{0}}) {
        const std::optional<ChunkHead> head = ReadHead(read, candidate + offset);
        if (head && head->Id == id && head->Size == size) {
          base = candidate;
          break;
        }
      }
      if (!base) return false;
    }
    return frames.Add(*base + offset + 8, size);
  });
  if (!whole || frames.Empty()) return std::nullopt;
  return frames.Take();
}

std::vector<AviFrameChunk> ByWalk(const AviReadAt& read, std::uint64_t fileSize, const AviLayout& layout,
                                  const AviHeader& header) {
  FrameList frames(fileSize);
  for (const AviSpan& movi : layout.Movi) {
    const std::uint64_t end = movi.Offset + movi.Size;
    std::uint64_t at = movi.Offset;
    while (at + 8 <= end) {
      const std::optional<ChunkHead> head = ReadHead(read, at);
      if (!head || !IsPrintableCode(head->Id)) break;  // the zeros or garbage a stopped capture leaves
      if (head->Id == kList) {
        at += 12;  // a "rec " list holds chunks as the movi list does
        continue;
      }
      const std::uint64_t data = at + 8;
      const bool cut = head->Size > end - data;
      if (IsAviVideoChunk(head->Id, header.Stream)) {
        if (cut) {
          frames.AddCut(data, head->Size);
          break;
        }
        if (!frames.Add(data, head->Size)) break;
      }
      if (cut) break;
      at = ChunkEnd(data, head->Size, end);
    }
  }
  return frames.Take();
}

bool CoversEveryMovi(const std::vector<AviFrameChunk>& frames, const AviLayout& layout) {
  std::size_t k = 0;
  for (const AviSpan& movi : layout.Movi) {
    while (k < frames.size() && frames[k].Offset < movi.Offset) ++k;
    if (k == frames.size() || frames[k].Offset >= movi.Offset + movi.Size) return false;
  }
  return true;
}

}  // namespace

AviLayout FindAviLayout(const AviReadAt& read, std::uint64_t fileSize) {
  AviLayout layout;
  bool haveHdrl = false;
  std::uint64_t riff = 0;
  bool first = true;
  while (riff + 12 <= fileSize) {
    const std::optional<ChunkHead> head = ReadHead(read, riff);
    const std::optional<FourCc> form = ReadCode(read, riff + 8);
    const FourCc wanted = first ? MakeFourCc("AVI ") : MakeFourCc("AVIX");
    if (!head || !form || head->Id != kRiff || *form != wanted) {
      if (first) ThrowDamagedAvi("ce n'est pas un fichier RIFF AVI");
      break;
    }
    // A RIFF never closed (size 0) or cut short runs to the end of the file.
    const std::uint64_t riffEnd =
        head->Size < 4 || head->Size > fileSize - riff - 8 ? fileSize : riff + 8 + head->Size;
    std::uint64_t at = riff + 12;
    std::uint64_t next = riffEnd + (riffEnd & 1);
    while (at + 8 <= riffEnd) {
      const std::optional<ChunkHead> chunk = ReadHead(read, at);
      if (!chunk) break;
      if (chunk->Id == kRiff) {  // the next RIFF, inside one whose size was never written
        next = at;
        break;
      }
      const std::uint64_t data = at + 8;
      const std::uint64_t end = chunk->Size == 0 && chunk->Id == kList ? riffEnd : ChunkEnd(data, chunk->Size, riffEnd);
      // A list's content runs to its size, held at the RIFF's end (to the end for a size of 0).
      const std::uint64_t listEnd =
          chunk->Size == 0 ? riffEnd : std::min<std::uint64_t>(data + chunk->Size, riffEnd);
      if (chunk->Id == kList && listEnd - data >= 4) {
        const std::optional<FourCc> type = ReadCode(read, data);
        const AviSpan content{data + 4, listEnd - data - 4};
        if (type == MakeFourCc("hdrl") && first && !haveHdrl) {
          if (chunk->Size > riffEnd - data) ThrowDamagedAvi("liste hdrl hors du fichier");
          layout.Hdrl = content;
          haveHdrl = true;
        } else if (type == MakeFourCc("movi")) {
          if (layout.Movi.empty()) layout.MoviBase = data;
          layout.Movi.push_back(content);
        }
      } else if (chunk->Id == MakeFourCc("idx1") && first) {
        layout.Idx1 = AviSpan{data, std::min<std::uint64_t>(chunk->Size, riffEnd - data)};
      }
      at = end;
    }
    riff = next;
    first = false;
  }
  if (!haveHdrl) ThrowDamagedAvi("liste hdrl absente");
  if (layout.Movi.empty()) ThrowDamagedAvi("liste movi absente");
  return layout;
}

std::vector<AviFrameChunk> FindAviFrames(const AviReadAt& read, std::uint64_t fileSize, const AviLayout& layout,
                                         const AviHeader& header) {
  if (!header.SuperIndex.empty()) {
    // A capture stopped short leaves the super index without the last RIFF's ix## chunk: the index
    // then misses the frames of a movi list, and the walk finds them.
    if (auto frames = FromOpenDml(read, fileSize, header); frames && CoversEveryMovi(*frames, layout)) {
      return std::move(*frames);
    }
  }
  if (layout.Idx1 && layout.Movi.size() == 1) {
    if (auto frames = FromIdx1(read, fileSize, layout, header)) return std::move(*frames);
  }
  return ByWalk(read, fileSize, layout, header);
}

}  // namespace vantelor
