#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/conversion_options.h"
#include "engine/frame_source.h"
#include "frames/frame_loader.h"

namespace vantelor {

// A kind of film: a folder of frame files, or one film file of its own format.
struct FilmKind {
  std::string Name;       // "BMP", "SER", "AVI"
  std::string Extension;  // a film file's extension (".ser"), letter case ignored; empty for a folder
  // Opens the film at `path` and checks its content's signature (a SER file's "LUCAM-RECORDER", an AVI
  // file's "RIFF" and "AVI "), raising
  // the kind's own error when it is not one. Frames past `limits` are refused when loaded.
  std::function<std::unique_ptr<FrameSource>(const std::string& path, const ConversionOptions& options,
                                             const FrameLimits& limits)>
      Open;
};

// The kinds of film a run reads. The run, the window and the batch command ask it which kind a path is;
// nothing else tests for a kind.
struct FilmKinds {
  std::vector<FilmKind> Kinds;

  // A folder of BMP frames, a SER file and an AVI file.
  static const FilmKinds& Standard();

  // The kind of the film at `path`: a regular file's by its extension, the folder kind for a folder and
  // for a path where nothing stands yet (an empty film). Null for anything else: a FIFO, a device, a
  // file of no film kind.
  const FilmKind* KindOf(const std::string& path) const;
  // Whether `path` is an existing folder or a film file of a known kind.
  bool IsFilm(const std::string& path) const;
  // A film's name without the extension of a film file kind (".ser"), letter case ignored.
  std::string WithoutFilmExtension(const std::string& name) const;
  // Opens the film that FilmFolder names; throws FilmError, before opening anything, for a path of no kind.
  std::unique_ptr<FrameSource> Open(const ConversionOptions& options, const FrameLimits& limits) const;
  // The same for the film at `path`, read with the options (one of a run's several films).
  std::unique_ptr<FrameSource> OpenPath(const std::string& path, const ConversionOptions& options,
                                        const FrameLimits& limits) const;
};

}  // namespace vantelor
