/*
 * Gathers the stamps and output paths of a run and turns them into a text report at its end. The
 * constructor checks the report's name against the film's files, AddFrame and AddFile collect, and
 * Write saves what Text builds. Text reads the output files as they stand on the disk at that
 * moment, so it belongs after they are all committed. The options are held by reference and must
 * outlive the report.
 */
#include "engine/capture_report.h"

#include <algorithm>
#include <cstdio>

#include "engine/path_text.h"
#include "engine/frame_planning.h"
#include "frames/samples.h"
#include "platform/dir_search.h"
#include "platform/errors.h"
#include "platform/sha256.h"

namespace vantelor {
namespace {

std::string Yes(bool value) { return value ? "oui" : "non"; }

// "yyyy-mm-dd hh:mm:ss.sss" in UT.
std::string UtText(UnixNanos moment) {
  // Index 10 is the separator between date and time; the second part resumes at 11 with a blank in
  // its place.
  const std::string iso = FormatIsoMillis(CivilFromUnixMillis(RoundToMillis(moment)));
  return iso.substr(0, 10) + " " + iso.substr(11);
}

std::string ModeText(int mode) {
  switch (mode) {
    case kModeMono: return "QuickPict N/B";
    case kModeMean: return "Moyenne RVB";
    case kModeLayers: return "Séparation RVB";
    default: return "aucun";
  }
}

std::string FileNameOf(const std::string& path) {
  // Accepts a forward slash as well as the platform's separator, and returns a path without either
  // whole.
  const std::size_t slash = path.find_last_of(std::string("/") + kPathSeparator);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Earliest and latest are searched for over all stamps because stamps may run backwards, whereas
// the mean rate goes by the first and last in film order. No stamps leaves the counts at zero and
// the rate unset; a single stamp has no gaps, so it ends before the median is taken.
StampFindings FindInStamps(std::span<const UnixNanos> stamps) {
  StampFindings found;
  found.Frames = static_cast<std::int64_t>(stamps.size());
  if (stamps.empty()) return found;
  found.Earliest = *std::min_element(stamps.begin(), stamps.end());
  found.Latest = *std::max_element(stamps.begin(), stamps.end());
  std::vector<std::int64_t> gaps;
  gaps.reserve(stamps.size());
  for (std::size_t k = 1; k < stamps.size(); ++k) {
    const std::int64_t gap = stamps[k] - stamps[k - 1];
    if (gap < 0) ++found.OutOfOrder;
    gaps.push_back(gap);
  }
  if (stamps.size() > 1 && stamps.back() > stamps.front()) {
    // n stamps enclose n - 1 periods: 101 stamps from 0 to 10 s give 100 / 10 = 10 frames a
    // second.
    found.MeanRate = static_cast<double>(stamps.size() - 1) * 1e9 / static_cast<double>(stamps.back() - stamps.front());
  }
  if (gaps.empty()) return found;
  std::vector<std::int64_t> sorted = gaps;
  // Puts the middle gap in its place without a full sort; for an even number of gaps it is the
  // upper of the two middle ones. The median is used because a few long gaps barely move it, while
  // they would stretch a mean.
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
  const std::int64_t median = sorted[sorted.size() / 2];
  // Without a positive median there is no frame period to compare with, and a zero would be
  // divided by below. This happens when more than half the gaps are zero, for instance.
  if (median <= 0) return found;
  // Stays in integers: twice the gap against three medians is the 1.5 test, and half a median
  // added before dividing rounds to the nearest count. With a median of 100, a gap of 240 gives
  // (240 + 50) / 100 - 1 = 1, while a gap of exactly 150 is not counted.
  for (const std::int64_t gap : gaps) {
    // A gap of 2.4 median gaps holds one missing frame, of 2.6 two.
    if (2 * gap > 3 * median) found.Dropped += (gap + median / 2) / median - 1;
  }
  return found;
}

std::string CaptureReportPath(const ConversionOptions& options, const std::string& filmWideName) {
  return AddBackslash(options.OutputFolder) + (filmWideName.empty() ? FilmStem(options.FilmFolder) : filmWideName) +
         ".rapport.txt";
}

CaptureReport::CaptureReport(const ConversionOptions& options, const RunInputs& inputs, std::string formatLabel,
                             int width, int height, std::string filmWideName)
    : options_(options),
      formatLabel_(std::move(formatLabel)),
      width_(width),
      height_(height),
      filmWideName_(std::move(filmWideName)) {
  // Both this check and Write take the path from CaptureReportPath, so the name checked is the one
  // written as long as the options do not change in between.
  const std::string path = CaptureReportPath(options, filmWideName_);
  inputs.RefuseAsOutput(path, "Le rapport");
}

void CaptureReport::AddFrame(const FramePlan& plan) {
  stamps_.push_back(plan.ObsTime);
  // Paths are noted as planned, whether or not a file was put there; Text sorts that out later.
  for (const PlannedOutput& output : plan.Outputs) frameFiles_.insert(frameFiles_.end(), output.Paths.begin(), output.Paths.end());
}

std::string CaptureReport::Text() const {
  const ConversionOptions& o = options_;
  const StampFindings found = FindInStamps(stamps_);
  const std::optional<RationalSeconds>& exposure = o.Exposure;
  // A stamp is taken as the start of its exposure. Stamps from 0 to 10 s with a 2 s exposure end
  // at 12 s, with the middle at 6 s; without an exposure the end is the last stamp itself.
  const UnixNanos end = found.Latest + (exposure ? NanosOf(*exposure) : 0);
  std::string text = "Rapport de capture Vantelor\n\n";
  const auto line = [&](const std::string& key, const std::string& value) { text += key + " : " + value + "\n"; };
  line("Film", o.FilmFolder);
  line("Images", std::to_string(found.Frames));
  line("Taille", std::to_string(width_) + " x " + std::to_string(height_));
  line("Format", formatLabel_);
  if (found.Frames > 0) {
    line("Début (UT)", UtText(found.Earliest));
    line("Milieu (UT)", UtText(found.Earliest + (end - found.Earliest) / 2));
    line("Fin (UT)", UtText(end) + (exposure ? " (dernière image et sa pose)" : " (dernière image)"));
  }
  // Stays as it is when no mean rate was found, which includes a film of one frame.
  char rate[64] = "inconnue (les dates n'avancent pas)";
  if (found.MeanRate) std::snprintf(rate, sizeof rate, "%.3f images/s", *found.MeanRate);
  line("Cadence moyenne", rate);
  line("Images manquantes", std::to_string(found.Dropped));
  line("Dates à rebours", std::to_string(found.OutOfOrder));
  line("Pose", exposure ? DecimalSecondsText(*exposure) + " s" : std::string("inconnue"));
  text += "\nRéglages\n";
  line("Couleur", ModeText(o.ColourMode));
  line("PIC", Yes(o.PicOutput));
  line("FITS", o.FitsOutput ? std::to_string(o.FitsDepth) + " bits" : std::string("non"));
  line("SER", Yes(o.SerOutput));
  line("Date-Obs", o.ManualObsTime ? "saisie" + (o.Interval ? ", intervalle " + DecimalSecondsText(*o.Interval) + " s"
                                                             : std::string())
                                   : std::string("heure de chaque fichier image"));
  line("Horodatage précis", Yes(o.PreciseTime));
  line("Sommes de contrôle", Yes(o.Checksum));
  line("Préfixe de sortie", o.OutputPrefix);
  line("Conserver le nom", Yes(o.KeepFrameName));
  line("Objet", o.ObjectName);
  line("Télescope", o.Telescope);
  line("Instrument", o.Instrument);
  line("Observateur", o.Observer);
  line("Commentaire", o.Comment);
  line("Répertoire de sortie", o.OutputFolder);
  text += "\nFichiers (nom, octets, SHA-256)\n";
  // A copy, since this method is const; film-wide files follow those of the frames.
  std::vector<std::string> files = frameFiles_;
  files.insert(files.end(), filmFiles_.begin(), filmFiles_.end());
  for (const std::string& path : files) {
    if (!OutputExists(path)) continue;
    // The digest needs each byte of the file, so the cost grows with the size of the outputs and
    // is paid again at each call of Text.
    const FileDigest digest = DigestOfFile(path);
    text += FileNameOf(path) + " " + std::to_string(digest.Size) + " " + digest.Sha256Hex + "\n";
  }
  return text;
}

bool CaptureReport::Write(FrameWriters& writers, CommitMode mode) const {
  // The text is complete in memory before the writers are called, so an error while it is built
  // leaves no new report.
  return writers.WriteTextFile(CaptureReportPath(options_, filmWideName_), Text(), mode);
}

}  // namespace vantelor
