/*
 * Lists the places where the help document may lie and picks the first that is a regular file.
 */
#include "ui/window/help_file.h"

#include <QDir>
#include <QFileInfo>

namespace vantelor {

QStringList HelpFileCandidates(const QString& startDir, const QString& programDir) {
  const QString guide = "vantelor.html";
  // For a program in /usr/bin the second entry becomes /usr/share/doc/vantelor/vantelor.html once
  // cleanPath has folded the "..".
  return {QDir(startDir).filePath("vantelor.hlp"),
          QDir::cleanPath(QDir(programDir).filePath("../share/doc/vantelor/" + guide)),
          QDir(programDir).filePath(guide), QDir(startDir).filePath(guide)};
}

QString FindHelpFile(const QString& startDir, const QString& programDir) {
  for (const QString& candidate : HelpFileCandidates(startDir, programDir)) {
    if (QFileInfo(candidate).isFile()) return candidate;
  }
  return QString();
}

}  // namespace vantelor
