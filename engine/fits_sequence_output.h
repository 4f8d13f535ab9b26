#pragma once

#include <memory>
#include <string>

#include "engine/conversion_options.h"
#include "engine/film_output.h"
#include "formats/fits_sequence_film.h"

namespace vantelor {

// The FITS sequence of a run: named as the SER file, with ".fit" ("i.fit"; with "keep name" or an empty
// prefix the film's stem; the WinJUPOS preset's film-wide name when there is one).
std::string FitsSequencePath(const ConversionOptions& options, const std::string& filmWideName = {});

// The whole film in one FITS file, one image extension per frame (colour modes 0 and 1), beside the
// frames' own files: asked about once before the first frame, built as a temporary and put under its
// name only when every frame is in it, as the SER file.
class RunFitsSequenceOutput : public FilmOutput {
 public:
  explicit RunFitsSequenceOutput(const FilmOutputStart& start);

  Start Started() const override { return answer_.Started(); }
  bool Writing() const override { return file_ != nullptr; }
  SerFramePart Put(int k, const WriterContext& context, const FramePlan& plan) override {
    return file_->PutFrame(k, context, plan);
  }
  void Add(const SerFramePart& part, const FramePlan&) override { file_->AddFrame(part); }
  bool Finish() override;
  std::string Path() const override { return path_; }

 private:
  FilmFileAnswer answer_;
  std::string path_;
  std::unique_ptr<FitsSequenceFile> file_;
};

}  // namespace vantelor
