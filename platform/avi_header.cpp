/*
 * Turns the content of an hdrl list into the AviHeader of its first video stream. ParseAviHeader
 * walks the list with ForEachChunk, and again inside the strl and odml lists, gathering spans and
 * values before it judges them, so the order of chunks inside a strl does not matter.
 * ParseBitmapInfo and ParseSuperIndex then decode the chosen stream's strf and indx. The stream
 * number found here is what AviVideoChunkId later turns into the ids that mark the stream's
 * frames.
 */
#include "platform/avi_header.h"

#include <functional>
#include <optional>

#include "platform/errors.h"

namespace vantelor {
namespace {

constexpr FourCc kList = MakeFourCc("LIST");
constexpr std::size_t kBitmapInfoSize = 40;
constexpr std::size_t kSuperIndexHeader = 24;
// A 64-bit offset, a 32-bit size, and four more bytes that are not read here.
constexpr std::size_t kSuperIndexEntry = 16;
constexpr std::uint8_t kIndexOfIndexes = 0;

// Calls `visit(id, data)` for every chunk of a block (a list's content), in order; a LIST chunk is
// given with its type code as id and its content as data. A chunk running past the block refuses it.
void ForEachChunk(std::span<const std::uint8_t> block, const std::string& what,
                  const std::function<void(FourCc, bool, std::span<const std::uint8_t>)>& visit) {
  const RiffFields fields(block, what);
  std::size_t at = 0;
  // `at` stays within the block here, so the subtraction cannot wrap. A tail of fewer than 8 bytes
  // is ignored.
  while (block.size() - at >= 8) {
    const FourCc id = fields.U32(at);
    const std::uint32_t size = fields.U32(at + 4);
    if (size > block.size() - at - 8) ThrowDamagedAvi("bloc " + FourCcText(id) + " hors de la liste " + what);
    const std::span<const std::uint8_t> data = block.subspan(at + 8, size);
    if (id == kList) {
      if (size < 4) ThrowDamagedAvi("liste vide dans " + what);
      visit(fields.U32(at + 8), true, data.subspan(4));
    } else {
      visit(id, false, data);
    }
    // Chunks start on even offsets: a size of 5 advances by 8 + 5 + 1 = 14.
    at += 8 + static_cast<std::size_t>(size) + (size & 1);
    // The last chunk's pad byte may be absent, leaving `at` one past the block; going on would
    // wrap the loop's subtraction.
    if (at > block.size()) break;
  }
}

AviVideoFormat ParseBitmapInfo(std::span<const std::uint8_t> strf) {
  const RiffFields bi(strf, "en-tête strf");
  const std::uint32_t headerSize = bi.U32(0);
  // The header gives its own length, and the palette starts after it; the upper bound keeps the
  // subtraction from strf.size() below from wrapping.
  if (headerSize < kBitmapInfoSize || headerSize > strf.size()) ThrowDamagedAvi("en-tête strf incomplet");
  const std::int32_t width = bi.I32(4);
  const std::int32_t height = bi.I32(8);
  const int bitCount = bi.U16(14);
  const FourCc compression = bi.U32(16);
  AviVideoFormat format;
  format.Pixels = AviPixelsFor(compression, bitCount);
  // Widened before the negation, since -2147483648 has no positive int32.
  const std::int64_t absHeight = height < 0 ? -std::int64_t{height} : height;
  if (width < 1 || width > kAviMaxDimension || absHeight < 1 || absHeight > kAviMaxDimension) {
    ThrowDamagedAvi("taille d'image " + std::to_string(width) + " x " + std::to_string(height) + " hors de 1 à 65536");
  }
  format.Width = width;
  format.Height = static_cast<std::int32_t>(absHeight);
  // Only BI_RGB rows follow the sign of biHeight; the YUV and grey codes are stored top row first.
  format.BottomUp = compression == 0 && height > 0;
  // Needs Pixels, Width and Height set above. The limit bounds the buffers that later hold a
  // frame.
  if (AviPaddedFrameBytes(format) > kAviMaxFrameBytes) ThrowDamagedAvi("image de plus de 1 Gio");
  if (format.Pixels == AviPixels::Palette8) {
    const std::uint32_t used = bi.U32(32);
    // A count of 0 stands for the full 256 entries, and a larger one is held to 256.
    const std::size_t wanted = used == 0 || used > 256 ? 256 : used;
    // Takes only whole 4-byte entries that are present: 16 wanted with 32 bytes left gives 8. The
    // others keep the palette's initial values.
    const std::size_t held = std::min(wanted, (strf.size() - headerSize) / 4);
    const std::span<const std::uint8_t> table = bi.Bytes(headerSize, 4 * held);
    std::copy(table.begin(), table.end(), format.Palette.begin());
    format.GreyPalette = true;
    // Tests all 256 entries, including those the file did not give, since a pixel can index any of
    // them. The fourth byte of an entry plays no part.
    for (std::size_t i = 0; i < 256; ++i) {
      const std::uint8_t* e = format.Palette.data() + 4 * i;
      format.GreyPalette = format.GreyPalette && e[0] == e[1] && e[1] == e[2];
    }
  }
  return format;
}

// An index of another form gives an empty list, which sends FindAviFrames on to idx1 or the walk,
// while a count larger than the chunk holds refuses the file.
std::vector<AviIndexChunk> ParseSuperIndex(std::span<const std::uint8_t> indx) {
  const RiffFields fields(indx, "index indx");
  if (indx.size() < kSuperIndexHeader || fields.U16(0) != 4 || fields.U8(3) != kIndexOfIndexes) return {};
  const std::uint32_t inUse = fields.U32(4);
  // Dividing avoids an overflow and bounds the reserve below: 72 bytes hold (72 - 24) / 16 = 3
  // entries, so a count of 4 is refused.
  if (inUse > (indx.size() - kSuperIndexHeader) / kSuperIndexEntry) ThrowDamagedAvi("index indx incomplet");
  std::vector<AviIndexChunk> chunks;
  chunks.reserve(inUse);
  for (std::uint32_t i = 0; i < inUse; ++i) {
    const std::size_t at = kSuperIndexHeader + kSuperIndexEntry * i;
    const AviIndexChunk chunk{fields.U64(at), fields.U32(at + 8)};
    // Offset 0 is where the file's own RIFF header lies, so such an entry points to no index
    // chunk.
    if (chunk.Offset != 0) chunks.push_back(chunk);
  }
  return chunks;
}

// Streams counts strl lists of every type, because a stream's number is its position among them;
// Video stays empty until the first video stream is parsed.
struct StreamLists {
  std::optional<AviHeader> Video;
  int Streams = 0;
};

}  // namespace

// The first character sits in the low byte, so stream 7 gives "07dc" or "07db". Two digits hold 0
// to 99: 107 would also give "07", and ParseAviHeader refuses such a number.
FourCc AviVideoChunkId(int stream, bool compressed) {
  const auto tens = static_cast<FourCc>('0' + stream / 10 % 10);
  const auto units = static_cast<FourCc>('0' + stream % 10);
  return tens | units << 8 | (compressed ? MakeFourCc("\0\0dc") : MakeFourCc("\0\0db"));
}

bool IsAviVideoChunk(FourCc id, int stream) {
  return id == AviVideoChunkId(stream, true) || id == AviVideoChunkId(stream, false);
}

AviHeader ParseAviHeader(std::span<const std::uint8_t> hdrl) {
  // Optional, to tell a missing avih, which is refused, from a period of 0, which is accepted.
  std::optional<std::uint32_t> microSeconds;
  std::uint32_t aviTotal = 0;
  std::optional<std::uint32_t> odmlTotal;
  StreamLists streams;
  ForEachChunk(hdrl, "hdrl", [&](FourCc id, bool list, std::span<const std::uint8_t> data) {
    if (!list && id == MakeFourCc("avih")) {
      const RiffFields avih(data, "en-tête avih");
      microSeconds = avih.U32(0);
      aviTotal = avih.U32(16);
    } else if (list && id == MakeFourCc("odml")) {
      ForEachChunk(data, "odml", [&](FourCc sub, bool subList, std::span<const std::uint8_t> dmlh) {
        if (!subList && sub == MakeFourCc("dmlh")) odmlTotal = RiffFields(dmlh, "en-tête dmlh").U32(0);
      });
    } else if (list && id == MakeFourCc("strl")) {
      // Counted before the type is known: with an audio stream first, the video stream is number 1
      // and its chunks are "01dc" or "01db".
      const int number = streams.Streams++;
      // Later streams are not parsed, so an unsupported format in one of them does not refuse the
      // file.
      if (streams.Video) return;
      std::optional<RiffFields> strh;
      std::span<const std::uint8_t> strf;
      std::span<const std::uint8_t> indx;
      ForEachChunk(data, "strl", [&](FourCc sub, bool subList, std::span<const std::uint8_t> bytes) {
        if (subList) return;
        if (sub == MakeFourCc("strh")) strh.emplace(bytes, "en-tête strh");
        if (sub == MakeFourCc("strf")) strf = bytes;
        if (sub == MakeFourCc("indx")) indx = bytes;
      });
      // Checked before strf is parsed, as other stream types do not store a bitmap header there.
      if (!strh || strh->U32(0) != MakeFourCc("vids")) return;
      AviHeader header;
      header.Stream = number;
      header.Scale = strh->U32(20);
      header.Rate = strh->U32(24);
      if (strf.empty()) ThrowDamagedAvi("flux vidéo sans en-tête strf");
      header.Format = ParseBitmapInfo(strf);
      if (!indx.empty()) header.SuperIndex = ParseSuperIndex(indx);
      streams.Video = std::move(header);
    }
  });
  if (!microSeconds) ThrowDamagedAvi("en-tête avih absent");
  if (!streams.Video) ThrowDamagedAvi("aucun flux vidéo");
  if (streams.Video->Stream > 99) ThrowDamagedAvi("plus de 100 flux");
  AviHeader header = std::move(*streams.Video);
  header.MicroSecPerFrame = *microSeconds;
  // The total is only reported: AviFile counts the frames it finds.
  header.TotalFrames = odmlTotal.value_or(aviTotal);
  return header;
}

}  // namespace vantelor
