#pragma once

#include <string>
#include <vector>

#include "formats/buffered_output.h"
#include "formats/fits_header.h"
#include "formats/frame_file_writer.h"
#include "formats/frame_plan.h"
#include "formats/sample_rows.h"
#include "formats/writer_context.h"

namespace vantelor {

// The FITS files of one frame: one file in colour modes 0 and 1, the red, green and blue files in mode
// 2, at `paths`, with 8 or 16 bits a sample. Rows arrive one at a time from the frame's shared samples.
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
};

}  // namespace vantelor
