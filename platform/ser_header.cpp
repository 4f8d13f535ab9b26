/*
 * Converts between the 178-byte header block and a SerHeader, and derives plane count, sample size
 * and frame size from the colour and depth. ParseSerHeader takes the fields in file order through
 * a FieldReader, whose position moves with each read, and checks the values afterwards. The order
 * of those checks matters, because the frame size is computed from fields that must be in range
 * first. EncodeSerHeader writes the same layout at fixed offsets and does not check the values.
 */
#include "platform/ser_header.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_order.h"
#include "platform/errors.h"

namespace vantelor {
namespace {

constexpr std::string_view kFileId = "LUCAM-RECORDER";

SerError Damaged(const std::string& reason) { return SerError("Fichier SER non valide : " + reason); }

// Little-endian fields read in order; every read checks what is left first.
class FieldReader {
 public:
  explicit FieldReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::span<const std::uint8_t> Take(std::size_t count) {
    // at_ never passes the size of the block, so the subtraction cannot wrap.
    if (count > bytes_.size() - at_) throw Damaged("en-tête incomplet (" + std::to_string(kSerHeaderSize) + " octets attendus)");
    const auto part = bytes_.subspan(at_, count);
    at_ += count;
    return part;
  }
  std::int32_t I32() { return static_cast<std::int32_t>(U64Of(Take(4))); }
  std::int64_t I64() { return static_cast<std::int64_t>(U64Of(Take(8))); }
  std::string Text() {
    const auto field = Take(kSerTextSize);
    // Trims from the end only: blanks inside a text stay, and a field of nothing but blanks and
    // zeros becomes an empty string.
    std::size_t end = field.size();
    while (end > 0 && (field[end - 1] == ' ' || field[end - 1] == 0)) --end;
    return std::string(field.begin(), field.begin() + static_cast<std::ptrdiff_t>(end));
  }

 private:
  static std::uint64_t U64Of(std::span<const std::uint8_t> le) {
    std::uint64_t value = 0;
    // The last byte is the most significant: FE FF FF FF gives 0xFFFFFFFE, which I32 turns into
    // -2.
    for (std::size_t i = le.size(); i-- > 0;) value = value << 8 | le[i];
    return value;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

void StoreLe64(std::uint8_t* at, std::uint64_t value) {
  StoreLe32(at, static_cast<std::uint32_t>(value & 0xFFFFFFFF));
  StoreLe32(at + 4, static_cast<std::uint32_t>(value >> 32));
}

void StoreText(std::uint8_t* at, const std::string& text) {
  // Blanks go in first and the text over them: a text of 5 bytes is followed by 35 blanks, and one
  // of 60 is cut to 40 with no terminating zero.
  std::memset(at, ' ', kSerTextSize);
  std::memcpy(at, text.data(), std::min(text.size(), kSerTextSize));
}

}  // namespace

// Takes the raw integer so that a value can be tested before it is cast to SerColour. A colour
// added to the enum has to be added here too, or its files are refused.
bool IsKnownSerColour(std::int32_t colorId) {
  switch (colorId) {
    case 0:
    case 8:
    case 9:
    case 10:
    case 11:
    case 16:
    case 17:
    case 18:
    case 19:
    case 100:
    case 101: return true;
    default: return false;
  }
}

int SerPlanes(SerColour colour) { return colour == SerColour::Rgb || colour == SerColour::Bgr ? 3 : 1; }

std::string_view SerBayerPattern(SerColour colour) {
  switch (colour) {
    case SerColour::BayerRggb: return "RGGB";
    case SerColour::BayerGrbg: return "GRBG";
    case SerColour::BayerGbrg: return "GBRG";
    case SerColour::BayerBggr: return "BGGR";
    case SerColour::BayerCyym: return "CYYM";
    case SerColour::BayerYcmy: return "YCMY";
    case SerColour::BayerYmcy: return "YMCY";
    case SerColour::BayerMyyc: return "MYYC";
    default: return {};
  }
}

int SerBytesPerSample(std::int32_t depth) { return depth > 8 ? 2 : 1; }

std::int64_t SerFrameBytes(const SerHeader& header) {
  // The 64-bit first factor makes the whole product 64-bit. A 640 x 480 RGB frame of 12 bits takes
  // 640 x 480 x 3 x 2 = 1,843,200 bytes.
  return std::int64_t{header.Width} * header.Height * SerPlanes(header.Colour) *
         SerBytesPerSample(header.PixelDepthPerPlane);
}

bool SamplesAreLittleEndian(const SerHeader& header) { return header.LittleEndian == 0; }

SerHeader ParseSerHeader(std::span<const std::uint8_t> bytes, bool anyCount) {
  FieldReader in(bytes);
  const auto id = in.Take(kFileId.size());
  if (!std::equal(id.begin(), id.end(), kFileId.begin())) throw Damaged("l'en-tête ne commence pas par LUCAM-RECORDER");
  SerHeader h;
  h.LuId = in.I32();
  const std::int32_t colorId = in.I32();
  h.LittleEndian = in.I32();
  h.Width = in.I32();
  h.Height = in.I32();
  h.PixelDepthPerPlane = in.I32();
  h.FrameCount = in.I32();
  h.Observer = in.Text();
  h.Instrument = in.Text();
  h.Telescope = in.Text();
  h.DateTime = in.I64();
  h.DateTimeUtc = in.I64();

  // Apart from the file ID, values are checked only after the last field is read, so a block that
  // is too short is reported as incomplete whatever it holds.
  if (!IsKnownSerColour(colorId)) throw Damaged("codage des couleurs " + std::to_string(colorId) + " inconnu");
  h.Colour = static_cast<SerColour>(colorId);
  if (h.PixelDepthPerPlane < 1 || h.PixelDepthPerPlane > 16) {
    throw Damaged("profondeur de " + std::to_string(h.PixelDepthPerPlane) + " bits par plan (de 1 à 16 attendue)");
  }
  // Negative sides fail the lower bound. Sides within the limits can still fail the next check:
  // 65536 x 65536 mono at 8 bits is 4 GiB, against a limit of 1 GiB.
  if (h.Width < 1 || h.Height < 1 || h.Width > kSerMaxDimension || h.Height > kSerMaxDimension) {
    throw Damaged("taille d'image " + std::to_string(h.Width) + " x " + std::to_string(h.Height) +
                  " hors des limites (de 1 à " + std::to_string(kSerMaxDimension) + ")");
  }
  // Both sides are at most 2^16 here, so the product cannot overflow.
  if (SerFrameBytes(h) > kSerMaxFrameBytes) {
    throw Damaged("image de " + std::to_string(SerFrameBytes(h)) + " octets, trop grande");
  }
  // With anyCount the count is kept as stored, even when zero or negative, so such a caller cannot
  // use it as a loop bound or a size.
  if (h.FrameCount < 1 && !anyCount) throw Damaged("nombre d'images " + std::to_string(h.FrameCount) + " annoncé");
  return h;
}

std::array<std::uint8_t, kSerHeaderSize> EncodeSerHeader(const SerHeader& h) {
  std::array<std::uint8_t, kSerHeaderSize> bytes{};
  std::uint8_t* at = bytes.data();
  std::memcpy(at, kFileId.data(), kFileId.size());
  const std::int32_t ints[] = {h.LuId, static_cast<std::int32_t>(h.Colour), h.LittleEndian, h.Width,
                               h.Height, h.PixelDepthPerPlane, h.FrameCount};
  // The order of ints is the file's layout: the seven values follow the 14-byte ID without gaps,
  // so FrameCount, at index 6, lands at 14 + 24 = 38.
  for (std::size_t i = 0; i < std::size(ints); ++i) StoreLe32(at + 14 + 4 * i, static_cast<std::uint32_t>(ints[i]));
  StoreText(at + 42, h.Observer);
  StoreText(at + 82, h.Instrument);
  StoreText(at + 122, h.Telescope);
  // The cast to unsigned keeps the bit pattern, so I64 reads the same ticks back, negative ones
  // included.
  StoreLe64(at + 162, static_cast<std::uint64_t>(h.DateTime));
  StoreLe64(at + 170, static_cast<std::uint64_t>(h.DateTimeUtc));
  return bytes;
}

}  // namespace vantelor
