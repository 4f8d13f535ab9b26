#include "cli/dry_run_writers.h"

#include "cli/terminal_text.h"

#include "formats/output_paths.h"
#include "platform/dir_search.h"

namespace vantelor {

void DryRunWriters::Print(const std::string& file) {
  std::fprintf(out_, "  %s%s\n", EscapeControls(file).c_str(), OutputNameTaken(file) ? " (remplacé)" : "");
}

void DryRunWriters::WritePic(const WriterContext&, const std::string& path, const std::string&, const std::string&,
                             bool&) {
  Print(SingleFilePath(path, kPicExtension));
}

void DryRunWriters::WritePicLayers(const WriterContext&, const std::string& path, const std::string& numberText,
                                   const std::string&, const std::string&, bool&) {
  for (const std::string& file : LayerFilePaths(path, numberText, kPicExtension)) Print(file);
}

void DryRunWriters::WriteFits(const WriterContext&, const std::string& path, const std::string&, const std::string&,
                              bool&) {
  Print(SingleFilePath(path, kFitsExtension));
}

void DryRunWriters::WriteFitsLayers(const WriterContext&, const std::string& path, const std::string& numberText,
                                    const std::string&, const std::string&, bool&) {
  for (const std::string& file : LayerFilePaths(path, numberText, kFitsExtension)) Print(file);
}

}  // namespace vantelor
