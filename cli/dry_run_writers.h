#pragma once

#include <cstdio>

#include "formats/frame_writers.h"

namespace vantelor {

// Writers that only print, one per line, the files a run would write.
class DryRunWriters : public FrameWriters {
 public:
  explicit DryRunWriters(std::FILE* out) : out_(out) {}
  void WritePic(const WriterContext&, const std::string& path, const std::string&, const std::string&,
                bool&) override;
  void WritePicLayers(const WriterContext&, const std::string& path, const std::string& numberText,
                      const std::string&, const std::string&, bool&) override;
  void WriteFits(const WriterContext&, const std::string& path, const std::string&, const std::string&,
                 bool&) override;
  void WriteFitsLayers(const WriterContext&, const std::string& path, const std::string& numberText,
                       const std::string&, const std::string&, bool&) override;

 private:
  void Print(const std::string& file);
  std::FILE* out_;
};

}  // namespace vantelor
