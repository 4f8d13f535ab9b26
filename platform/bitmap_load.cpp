// Loading a Bitmap from a BMP file or from bytes in memory.
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/bitmap.h"
#include "platform/bitmap_file.h"
#include "platform/bmp_decoder.h"
#include "platform/errors.h"

namespace vantelor {
namespace {

// Larger than any picture the decoder accepts (1 GiB of pixels) with room for its headers.
constexpr std::uintmax_t MaxFileSize = (std::uintmax_t{1} << 30) + (std::uintmax_t{1} << 20);
// Holds every header PeekBmp reads.
constexpr std::uintmax_t HeaderPrefixSize = 4096;
// A file up to this size is read whole in one read, its header checked before it is decoded: such a
// file costs little memory whatever it claims, and a film of small frames, where each system call
// counts, takes one read a frame. A larger file's header is read and checked first.
constexpr std::uintmax_t WholeReadSize = std::uintmax_t{64} << 10;

// One BMP frame file being read into the start of `bytes`, with one open and one size query: its first
// bytes are read and its header checked by `check` when it is opened; no more of it than its header says
// a valid file can need is ever read (a sparse file of any size costs only that). `bytes` only grows, so
// a film of frames of one size zero-fills it once, not once per frame.
class FrameFileRead {
 public:
  FrameFileRead(BitmapFile& file, std::vector<std::uint8_t>& bytes, const BmpHeaderCheck& check)
      : file_(file), bytes_(bytes) {
    const std::uintmax_t size = file_.Size();
    ReadTo(size <= WholeReadSize ? size : HeaderPrefixSize);
    wanted_ = size;
    Summary = PeekBmp({bytes_.data(), got_});
    if (Summary) {
      if (check) check(*Summary);
      wanted_ = std::min<std::uintmax_t>(size, Summary->BytesNeeded);
    }
    if (wanted_ > MaxFileSize) throw BitmapError::NotValid(BitmapFault::Dimensions);
  }

  std::optional<BmpSummary> Summary;

  // Whether the file's rows can be read straight into a picture: an uncompressed file whose rows are
  // stored as the picture holds them (not RLE, not one of the formats decoded pixel by pixel).
  bool RowsAsStored() const { return Summary && !Summary->Rle && Summary->Format != FrameFormat::Custom; }

  // The whole file, as far as it can be needed: what the decoder sees.
  std::span<const std::uint8_t> Whole() {
    ReadTo(wanted_);
    // A file that shrank since its size was taken gives what could be read.
    return {bytes_.data(), static_cast<std::size_t>(std::min<std::uintmax_t>(got_, wanted_))};
  }
  // The file up to its pixels (for a file whose header PeekBmp read), and the bytes the decoder would
  // see of the whole file.
  std::span<const std::uint8_t> Head() {
    ReadTo(HeadEnd());
    return {bytes_.data(), static_cast<std::size_t>(std::min<std::uintmax_t>(got_, wanted_))};
  }
  std::uint64_t Length() const { return got_ < HeadEnd() ? got_ : wanted_; }

  // Puts `count` bytes of the file from `offset` (at or past the head) at `out`: what the head holds of
  // them, then the rest read from the file. False when the file ends first.
  bool ReadInto(std::uint64_t offset, std::uint8_t* out, std::size_t count) {
    if (offset > got_) return false;
    std::size_t done = 0;
    if (offset < got_) {
      done = static_cast<std::size_t>(std::min<std::uint64_t>(count, got_ - offset));
      std::copy_n(bytes_.data() + offset, done, out);
    }
    if (done < count) done += file_.Read(out + done, count - done);
    return done == count;
  }

 private:
  std::uintmax_t HeadEnd() const {
    return std::min<std::uintmax_t>(wanted_, std::max<std::uintmax_t>(Summary ? Summary->PixelOffset : 0, got_));
  }
  void ReadTo(std::uintmax_t end) {
    if (end <= got_) return;
    if (bytes_.size() < end) bytes_.resize(static_cast<std::size_t>(end));
    got_ += file_.Read(bytes_.data() + got_, static_cast<std::size_t>(end) - got_);
  }

  BitmapFile& file_;
  std::vector<std::uint8_t>& bytes_;
  std::size_t got_ = 0;
  std::uintmax_t wanted_ = 0;
};

// A film's frames are most often alike: a large frame file of the size of the last one read is read
// in one read, as many bytes as the last one's header as its header and the rest straight into the
// picture shaped as the last one was, and taken when its header is byte for byte the last one's (the
// same header and size decode alike, and the header passed `check` then; it is asked again, as it is
// for any file). Otherwise the file is read from its start again, as any other, and false returned.
bool LoadAsTheLastFile(BitmapFile& file, BitmapLoadBuffers& buffers, const BmpHeaderCheck& check, Bitmap& out) {
  if (buffers.LastHead.empty() || file.Size() != buffers.LastSize) return false;
  const std::span<const std::uint8_t> lastHead(buffers.LastHead);
  const BmpRows rows = ShapeForBmpRows(lastHead, file.Size(), out);
  if (buffers.File.size() < lastHead.size()) buffers.File.resize(lastHead.size());
  const std::size_t got =
      file.ReadTwo(buffers.File.data(), lastHead.size(), out.MutableScanLine(0).data(), rows.Bytes);
  if (got == lastHead.size() + rows.Bytes && std::equal(lastHead.begin(), lastHead.end(), buffers.File.begin())) {
    if (check) check(*PeekBmp(lastHead));
    FinishBmpRows(rows, out);
    return true;
  }
  file.Rewind();
  return false;
}

// Loads the file into `out` as DecodeBmpInto would decode it: an uncompressed file's rows read from the
// file straight into the picture, with no copy of its bytes beside it; any other file read whole and
// decoded.
void LoadFrameFile(const std::string& path, BitmapLoadBuffers& buffers, const BmpHeaderCheck& check, Bitmap& out) {
  BitmapFile file(path);
  if (LoadAsTheLastFile(file, buffers, check, out)) return;
  buffers.LastHead.clear();
  FrameFileRead read(file, buffers.File, check);
  if (!read.RowsAsStored()) {
    DecodeBmpInto(read.Whole(), out);
    return;
  }
  const std::span<const std::uint8_t> head = read.Head();
  const BmpRows rows = ShapeForBmpRows(head, read.Length(), out);
  std::uint8_t* const first = out.MutableScanLine(0).data();
  if (!read.ReadInto(rows.PixelOffset, first, rows.Bytes)) throw BitmapError::NotValid(BitmapFault::PixelData);
  FinishBmpRows(rows, out);
  // Only a file read whole to its end can stand for the next: its size is then what its header needs.
  if (file.Size() > WholeReadSize && read.Length() == file.Size() && rows.PixelOffset + rows.Bytes == file.Size() &&
      rows.PixelOffset <= HeaderPrefixSize) {
    buffers.LastSize = file.Size();
    buffers.LastHead.assign(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(rows.PixelOffset));
  }
}

// A refusal names the file; "Cannot open file" does so in its message already.
template <typename Load>
void NamingTheFile(const std::string& path, const Load& load) {
  try {
    load();
  } catch (BitmapError& e) {
    if (e.Fault() != BitmapFault::None) e.SetPath(path);
    throw;
  } catch (RangeError& e) {
    e.SetPath(path);
    throw;
  }
}

}  // namespace

void Bitmap::LoadFromMemory(std::span<const std::uint8_t> bytes) {
  // Decoded aside and moved in, so a refused file leaves the picture as it was.
  *this = DecodeBmp(bytes);
}

void Bitmap::LoadFromFile(const std::string& path) {
  BitmapLoadBuffers buffers;
  LoadFromFile(path, buffers);
}

void Bitmap::LoadFromFile(const std::string& path, BitmapLoadBuffers& buffers) { LoadFromFile(path, buffers, {}); }

void Bitmap::LoadFromFile(const std::string& path, BitmapLoadBuffers& buffers, const BmpHeaderCheck& check) {
  // Loaded aside and swapped in, so a refused file leaves the picture as it was; the picture swapped
  // out lends its storage to the next load.
  NamingTheFile(path, [&] { LoadFrameFile(path, buffers, check, buffers.Spare); });
  std::swap(*this, buffers.Spare);
}

void Bitmap::LoadFromFileAs8Bit(const std::string& path, BitmapLoadBuffers& buffers, const BmpHeaderCheck& check) {
  NamingTheFile(path, [&] { LoadFrameFile(path, buffers, check, buffers.Spare); });
  if (buffers.Spare.Format() == FrameFormat::Bit8) {
    std::swap(*this, buffers.Spare);
  } else {
    AssignAs8Bit(buffers.Spare);
  }
}

BmpSummary CheckBmpFile(const std::string& path, BitmapLoadBuffers& buffers, const BmpHeaderCheck& check) {
  BmpSummary summary;
  NamingTheFile(path, [&] {
    BitmapFile file(path);
    FrameFileRead read(file, buffers.File, check);
    if (read.Summary && !read.Summary->Rle) {
      const std::span<const std::uint8_t> head = read.Head();
      if (CheckBmpWithoutPixels(head, read.Length())) {
        summary = *read.Summary;
        return;
      }
    }
    // Only decoding checks RLE pixels, and a header that PeekBmp cannot read is refused by decoding.
    DecodeBmpInto(read.Whole(), buffers.Spare);
    summary.Width = buffers.Spare.Width();
    summary.Height = buffers.Spare.Height();
    summary.Format = buffers.Spare.Format();
  });
  return summary;
}

}  // namespace vantelor
