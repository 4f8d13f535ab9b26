#include "formats/frame_writers.h"

#include "formats/fits_writer.h"
#include "formats/pic_writer.h"

namespace vantelor {

void FileWriters::WritePic(const WriterContext& context, const std::string& path, const std::string& dateText,
                           const std::string& timeText, bool& Continue) {
  vantelor::WritePic(context, path, dateText, timeText, Continue);
}

void FileWriters::WritePicLayers(const WriterContext& context, const std::string& path, const std::string& numberText,
                                 const std::string& dateText, const std::string& timeText, bool& Continue) {
  vantelor::WritePicLayers(context, path, numberText, dateText, timeText, Continue);
}

void FileWriters::WriteFits(const WriterContext& context, const std::string& path, const std::string& dateText,
                            const std::string& timeText, bool& Continue) {
  vantelor::WriteFits(context, path, dateText, timeText, Continue);
}

void FileWriters::WriteFitsLayers(const WriterContext& context, const std::string& path, const std::string& numberText,
                                  const std::string& dateText, const std::string& timeText, bool& Continue) {
  vantelor::WriteFitsLayers(context, path, numberText, dateText, timeText, Continue);
}

}  // namespace vantelor
