#pragma once

#include <string>
#include <vector>

#include "formats/buffered_output.h"
#include "formats/frame_file_writer.h"
#include "formats/frame_plan.h"
#include "formats/pic_header.h"
#include "formats/sample_rows.h"
#include "formats/writer_context.h"

namespace vantelor {

// The PIC files of one frame: one file in colour modes 0 and 1, the red, green and blue files in mode 2,
// at `paths`. Rows arrive one at a time from the frame's shared samples.
class PicFiles : public FrameFileWriter {
 public:
  // Checks that the frame fits the format and builds the headers; throws (RangeError) before any file
  // exists.
  PicFiles(const WriterContext& context, const FramePlan& plan, const std::vector<std::string>& paths);
  void Open() override;
  void PutRow(const FrameSamples& samples) override;
  std::vector<OutputFile> Finish() override;

 private:
  std::vector<std::string> paths_;
  std::vector<PicHeader> headers_;
  std::vector<BufferedOutput> outputs_;
  std::vector<std::uint8_t> rowBytes_;
};

}  // namespace vantelor
