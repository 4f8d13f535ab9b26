#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/avi_pixels.h"
#include "platform/riff.h"

namespace vantelor {

// Where an OpenDML standard index (an `ix##` chunk) lies, from the stream's super index `indx`.
struct AviIndexChunk {
  std::uint64_t Offset = 0;  // of the chunk's header
  std::uint32_t Size = 0;
};

// What the `hdrl` list of an AVI file tells about its first video stream.
struct AviHeader {
  std::uint32_t MicroSecPerFrame = 0;  // avih dwMicroSecPerFrame; 0 when not given
  std::uint32_t TotalFrames = 0;       // dmlh dwTotalFrames when there, else avih dwTotalFrames
  std::uint32_t Scale = 0;             // strh dwScale / dwRate: seconds per frame
  std::uint32_t Rate = 0;
  int Stream = 0;                      // the stream's number, which names its chunks: "00dc", "01db"
  AviVideoFormat Format;
  std::vector<AviIndexChunk> SuperIndex;  // in file order; empty without an OpenDML index
};

// The chunk ids of a stream's video frames: NNdb and NNdc.
FourCc AviVideoChunkId(int stream, bool compressed);
// Whether `id` is one of the stream's video frame ids.
bool IsAviVideoChunk(FourCc id, int stream);

// Parses the content of the `hdrl` list (the bytes after its "hdrl" code): avih, then one strl list
// per stream (strh, strf, indx), and odml/dmlh. Takes the first video stream. Throws AviError: for a
// damaged list ("Fichier AVI non valide : ..."), a file without a video stream, a size outside 1 to
// 65536 or a frame above 1 GiB, and a compressed codec (see AviPixelsFor).
AviHeader ParseAviHeader(std::span<const std::uint8_t> hdrl);

}  // namespace vantelor
