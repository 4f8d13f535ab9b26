#pragma once

#include <span>
#include <string>
#include <vector>

#include "formats/buffered_output.h"
#include "formats/fits_checksum.h"
#include "formats/fits_header.h"
#include "formats/frame_file_writer.h"
#include "formats/frame_plan.h"
#include "formats/sample_rows.h"
#include "formats/writer_context.h"

namespace vantelor {

// The FITS files of one frame: one file in colour modes 0 and 1, the red, green and blue files in mode
// 2, at `paths`, with 8 or 16 bits a sample. Rows arrive one at a time from the frame's shared samples.
// A frame's header as an image extension of a FITS sequence (colour modes 0 and 1): the header of the
// frame's own FITS file with XTENSION = 'IMAGE' for SIMPLE, and PCOUNT and GCOUNT after NAXIS2. Throws
// before anything is written, as FitsFiles does.
std::vector<std::uint8_t> FitsExtensionHeader(const WriterContext& context, const FramePlan& plan, int fileDepth);
// The data bytes of one output row of layer `layer` at 8 or 16 bits, as the frame's FITS file holds them.
void FitsRowBytes(const FrameSamples& samples, int layer, int fileDepth, std::span<std::uint8_t> out);

class FitsFiles : public FrameFileWriter {
 public:
  // Checks the frame's sizes and builds the headers (reading the clock); throws before any file exists.
  FitsFiles(const WriterContext& context, const FramePlan& plan, const std::vector<std::string>& paths, int fileDepth);
  void Open() override;
  void PutRow(const FrameSamples& samples) override;
  // Fills the last data block with zeros and hands over the complete, uncommitted files.
  std::vector<OutputFile> Finish() override;

 private:
  std::vector<std::string> paths_;
  std::vector<std::vector<std::uint8_t>> headers_;  // each file's header blocks
  std::vector<BufferedOutput> outputs_;
  int bytesPerSample_;
  std::size_t dataBytes_ = 0;
  std::vector<std::uint8_t> rowBytes_;
  // With checksums: each file's data sum, its CHECKSUM and DATASUM written into its header at the end.
  std::vector<FitsSum> dataSums_;
};

}  // namespace vantelor
