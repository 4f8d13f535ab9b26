/*
 * Builds an AVI file in memory, byte by byte, and offers helpers to find and patch its fields.
 * EncodeAvi drives a Builder whose Begin and End calls must pair up like brackets, the innermost
 * chunk closing first, because sizes are known only once the contents are written. The positions
 * of the frame chunks are collected on the way, since both index styles are derived from them:
 * idx1 through WriteIdx1, and the OpenDML indexes inside EncodeAvi.
 */
#include "tests/support/avi_bytes.h"

#include <algorithm>

namespace vantelor::testing {
namespace {

class Builder {
 public:
  // Copies exactly four characters, so a shorter string must not be passed; blanks fill up codes
  // such as "AVI ".
  void Code(const std::string& code) { bytes_.insert(bytes_.end(), code.begin(), code.begin() + 4); }
  void U16(std::uint32_t v) {
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void U64(std::uint64_t v) {
    U32(static_cast<std::uint32_t>(v));
    U32(static_cast<std::uint32_t>(v >> 32));
  }
  void Bytes(const std::vector<std::uint8_t>& b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
  // Starts a chunk (or a list with its type); End writes its size and pads it.
  std::size_t Begin(const std::string& id, const std::string& type = "") {
    Code(id);
    // The handle is the position of the size field, not of the chunk, which starts four bytes
    // earlier.
    const std::size_t at = bytes_.size();
    U32(0);
    if (!type.empty()) Code(type);
    return at;
  }
  void End(std::size_t sizeAt) {
    // The size leaves out the code and the size field itself but includes a list's type: LIST with
    // only its type gets 4.
    PutLe32(bytes_, sizeAt, static_cast<std::uint32_t>(bytes_.size() - sizeAt - 4));
    // The pad byte comes after the size is taken, so a 3-byte frame says 3 and occupies 4; the
    // enclosing list does count the pad.
    if (bytes_.size() % 2 != 0) bytes_.push_back(0);
  }
  std::size_t Size() const { return bytes_.size(); }
  std::vector<std::uint8_t>& Out() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

void WriteIdx1(Builder& b, const AviSpec& spec, const std::vector<std::size_t>& chunks, std::size_t moviCode) {
  if (spec.Idx1 == AviSpec::Index::None) return;
  const std::size_t idx1 = b.Begin("idx1");
  for (std::size_t k = 0; k < chunks.size(); ++k) {
    b.Code("00db");
    // 0x10 is the key frame flag.
    b.U32(0x10);
    // Offsets point at the chunk's code. Counted from the movi type code, the first frame is at 4,
    // as that code takes four bytes.
    b.U32(static_cast<std::uint32_t>(spec.Idx1 == AviSpec::Index::FromMovi ? chunks[k] - moviCode : chunks[k]));
    b.U32(static_cast<std::uint32_t>(spec.Frames[k].size()));
  }
  b.End(idx1);
}

}  // namespace

void PutLe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  // There is no bounds check: at + 3 must lie inside the bytes.
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetLe32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | bytes[at + static_cast<std::size_t>(i)];
  return v;
}

std::size_t FindCode(const std::vector<std::uint8_t>& bytes, const std::string& code, std::size_t from) {
  // A plain byte search that knows nothing of chunk borders. With OpenDML, for example, the first
  // "00db" is the one inside indx, not a frame; pass `from` to start further on, at most at the
  // end of the bytes.
  const auto it = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), code.begin(), code.end());
  return it == bytes.end() ? std::string::npos : static_cast<std::size_t>(it - bytes.begin());
}

std::vector<std::uint8_t> EncodeAvi(const AviSpec& spec) {
  Builder b;
  const std::size_t riff = b.Begin("RIFF", "AVI ");
  const std::size_t hdrl = b.Begin("LIST", "hdrl");
  const std::size_t avih = b.Begin("avih");
  b.U32(spec.MicroSecPerFrame);
  for (int i = 0; i < 3; ++i) b.U32(0);
  b.U32(static_cast<std::uint32_t>(spec.Frames.size()));
  b.U32(0);
  b.U32(1);
  b.U32(0);
  b.U32(static_cast<std::uint32_t>(spec.Width));
  b.U32(static_cast<std::uint32_t>(spec.Height));
  for (int i = 0; i < 4; ++i) b.U32(0);
  b.End(avih);
  const std::size_t strl = b.Begin("LIST", "strl");
  const std::size_t strh = b.Begin("strh");
  b.Code("vids");
  b.Code(spec.Compression.empty() ? std::string("DIB ") : spec.Compression);
  for (int i = 0; i < 3; ++i) b.U32(0);
  b.U32(spec.Scale);
  b.U32(spec.Rate);
  b.U32(0);
  b.U32(static_cast<std::uint32_t>(spec.Frames.size()));
  for (int i = 0; i < 5; ++i) b.U32(0);
  b.End(strh);
  const std::size_t strf = b.Begin("strf");
  b.U32(40);
  b.U32(static_cast<std::uint32_t>(spec.Width));
  b.U32(static_cast<std::uint32_t>(spec.Height));
  b.U16(1);
  b.U16(spec.BitCount);
  if (spec.Compression.empty()) b.U32(0); else b.Code(spec.Compression);
  for (int i = 0; i < 3; ++i) b.U32(0);
  b.U32(static_cast<std::uint32_t>(spec.Palette.size()));
  b.U32(0);
  for (const std::uint32_t entry : spec.Palette) b.U32(entry);
  b.End(strf);
  std::size_t superEntries = 0;
  if (!spec.OpenDmlRiffStarts.empty()) {
    const std::size_t indx = b.Begin("indx");
    b.U16(4);
    b.Out().push_back(0);
    b.Out().push_back(0);
    b.U32(static_cast<std::uint32_t>(spec.OpenDmlRiffStarts.size()));
    b.Code("00db");
    for (int i = 0; i < 3; ++i) b.U32(0);
    // The entries are written as zeros because the ix00 positions are not known yet; the loop over
    // the parts fills them in. Each takes 16 bytes: a 64-bit offset, a size and a duration in
    // frames.
    superEntries = b.Size();
    for (std::size_t i = 0; i < spec.OpenDmlRiffStarts.size(); ++i) {
      b.U64(0);
      b.U32(0);
      b.U32(0);
    }
    b.End(indx);
  }
  b.End(strl);
  b.End(hdrl);
  const bool openDml = !spec.OpenDmlRiffStarts.empty();
  // Without OpenDML the whole film is one part starting at frame 0. Given starts must ascend from
  // 0, because chunks is indexed by frame number: with starts {0, 2} and five frames, the parts
  // hold frames 0-1 and 2-4.
  std::vector<std::size_t> parts = openDml ? spec.OpenDmlRiffStarts : std::vector<std::size_t>{0};
  std::vector<std::size_t> chunks;
  std::size_t moviCode = 0;
  for (std::size_t part = 0; part < parts.size(); ++part) {
    const std::size_t from = parts[part];
    const std::size_t to = part + 1 < parts.size() ? parts[part + 1] : spec.Frames.size();
    const std::size_t riffAt = part == 0 ? riff : b.Begin("RIFF", "AVIX");
    const std::size_t movi = b.Begin("LIST", "movi");
    // movi is the position of the size field, so the type code lies four bytes on.
    if (part == 0) moviCode = movi + 4;
    for (std::size_t k = from; k < to; ++k) {
      chunks.push_back(b.Size());
      const std::size_t chunk = b.Begin("00db");
      b.Bytes(spec.Frames[k]);
      b.End(chunk);
    }
    if (openDml) {
      const std::size_t ixAt = b.Size();
      const std::size_t ix = b.Begin("ix00");
      b.U16(2);
      b.Out().push_back(0);
      b.Out().push_back(1);
      b.U32(static_cast<std::uint32_t>(to - from));
      b.Code("00db");
      b.U64(0);
      b.U32(0);
      for (std::size_t k = from; k < to; ++k) {
        // The base offset above is 0, so entries are file positions; they point at the frame's
        // data, 8 bytes past the chunk's start, unlike those in idx1.
        b.U32(static_cast<std::uint32_t>(chunks[k] + 8));
        b.U32(static_cast<std::uint32_t>(spec.Frames[k].size()));
      }
      b.End(ix);
      const std::size_t entry = superEntries + 16 * part;
      // Only the low half of the 64-bit offset is patched; the high half stays zero.
      PutLe32(b.Out(), entry, static_cast<std::uint32_t>(ixAt));
      PutLe32(b.Out(), entry + 8, static_cast<std::uint32_t>(b.Size() - ixAt));
      PutLe32(b.Out(), entry + 12, static_cast<std::uint32_t>(to - from));
    }
    b.End(movi);
    // Written within the first RIFF, when chunks holds that part's frames only, so idx1 never
    // lists frames of later parts.
    if (part == 0) WriteIdx1(b, spec, chunks, moviCode);
    b.End(riffAt);
  }
  return std::move(b.Out());
}

}  // namespace vantelor::testing
