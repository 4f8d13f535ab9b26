#pragma once

#include <string>

#include "formats/writer_context.h"

namespace vantelor {

// The four writer operations the run calls. `path` is the output folder with its separator and the
// name part; the single-file writers get the number text already appended, the layer writers get it
// apart because the layer's mark goes between the two.
class FrameWriters {
 public:
  virtual ~FrameWriters() = default;
  virtual void WritePic(const WriterContext& context, const std::string& path, const std::string& dateText,
                        const std::string& timeText, bool& Continue) = 0;
  virtual void WritePicLayers(const WriterContext& context, const std::string& path, const std::string& numberText,
                              const std::string& dateText, const std::string& timeText, bool& Continue) = 0;
  virtual void WriteFits(const WriterContext& context, const std::string& path, const std::string& dateText,
                         const std::string& timeText, bool& Continue) = 0;
  virtual void WriteFitsLayers(const WriterContext& context, const std::string& path, const std::string& numberText,
                               const std::string& dateText, const std::string& timeText, bool& Continue) = 0;
};

// The writers that write real files.
class FileWriters : public FrameWriters {
 public:
  void WritePic(const WriterContext& context, const std::string& path, const std::string& dateText,
                const std::string& timeText, bool& Continue) override;
  void WritePicLayers(const WriterContext& context, const std::string& path, const std::string& numberText,
                      const std::string& dateText, const std::string& timeText, bool& Continue) override;
  void WriteFits(const WriterContext& context, const std::string& path, const std::string& dateText,
                 const std::string& timeText, bool& Continue) override;
  void WriteFitsLayers(const WriterContext& context, const std::string& path, const std::string& numberText,
                       const std::string& dateText, const std::string& timeText, bool& Continue) override;
};

}  // namespace vantelor
