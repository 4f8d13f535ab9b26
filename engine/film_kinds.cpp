/*
 * Finds the reader for a film by matching its path against a table of kinds, tried in order.
 * OpenPath gets an entry from KindOf and calls that entry's Open, which builds the frame source;
 * IsFilm and WithoutFilmExtension consult the same table. The standard table is built at the first
 * call of Standard() and shared as const from then on.
 */
#include "engine/film_kinds.h"

#include <algorithm>
#include <cctype>

#include "engine/avi_film_source.h"
#include "engine/bmp_folder_source.h"
#include "engine/ser_film_source.h"
#include "platform/dir_search.h"
#include "platform/errors.h"

namespace vantelor {
namespace {

bool EndsWithFolded(const std::string& path, const std::string& extension) {
  // A text that is nothing but the extension does not match, and the size test also keeps the
  // subtraction below from reaching before the start of the path. An empty extension matches
  // nothing, so the folder kind stays out of every suffix test.
  if (extension.empty() || path.size() <= extension.size()) return false;
  return std::equal(extension.begin(), extension.end(), path.end() - static_cast<long>(extension.size()),
                    [](char a, char b) {
                      // tolower is defined only for unsigned char values and EOF, so a char that
                      // may be negative, as in UTF-8 text, is cast first.
                      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                    });
}

FilmKinds MakeStandard() {
  FilmKinds kinds;
  kinds.Kinds.push_back({"BMP", "", [](const std::string& path, const ConversionOptions& options,
                                       const FrameLimits& limits) -> std::unique_ptr<FrameSource> {
                           return std::make_unique<BmpFolderSource>(path, options.InputPrefix, limits);
                         }});
  // A SER file whose size does not fit its header gives the whole frames it holds, unless StrictSer.
  kinds.Kinds.push_back({"SER", ".ser", [](const std::string& path, const ConversionOptions& options,
                                           const FrameLimits& limits) -> std::unique_ptr<FrameSource> {
                           return std::make_unique<SerFilmSource>(
                               path, limits, options.StrictSer ? SerDamage::Refuse : SerDamage::Salvage);
                         }});
  kinds.Kinds.push_back({"AVI", ".avi", [](const std::string& path, const ConversionOptions&,
                                           const FrameLimits& limits) -> std::unique_ptr<FrameSource> {
                           return std::make_unique<AviFilmSource>(path, limits);
                         }});
  return kinds;
}

}  // namespace

const FilmKinds& FilmKinds::Standard() {
  static const FilmKinds standard = MakeStandard();
  return standard;
}

const FilmKind* FilmKinds::KindOf(const std::string& path) const {
  const PathType type = PathTypeOf(path);
  for (const FilmKind& kind : Kinds) {
    const bool folderKind = kind.Extension.empty();
    if (type == PathType::RegularFile && !folderKind && EndsWithFolded(path, kind.Extension)) return &kind;
    if ((type == PathType::Folder || type == PathType::None) && folderKind) return &kind;
  }
  return nullptr;
}

bool FilmKinds::IsFilm(const std::string& path) const {
  // KindOf gives the folder kind even where nothing stands, so existence has to be tested apart.
  return PathTypeOf(path) != PathType::None && KindOf(path) != nullptr;
}

std::string FilmKinds::WithoutFilmExtension(const std::string& name) const {
  for (const FilmKind& kind : Kinds) {
    // Works on the text alone, without looking at the disk: "Jupiter.SER" gives "Jupiter". A name
    // with no known extension comes back unchanged.
    if (EndsWithFolded(name, kind.Extension)) return name.substr(0, name.size() - kind.Extension.size());
  }
  return name;
}

std::unique_ptr<FrameSource> FilmKinds::Open(const ConversionOptions& options, const FrameLimits& limits) const {
  return OpenPath(options.FilmFolder, options, limits);
}

std::unique_ptr<FrameSource> FilmKinds::OpenPath(const std::string& path, const ConversionOptions& options,
                                                 const FrameLimits& limits) const {
  const FilmKind* kind = KindOf(path);
  if (kind == nullptr) throw FilmError("Le film n'est ni un répertoire ni un fichier de film connu : " + path);
  return kind->Open(path, options, limits);
}

}  // namespace vantelor
