#pragma once

#include <QString>
#include <QStringList>

namespace vantelor {

// Where "Aide" looks for its document, in this order: the help file of the start folder
// ("vantelor.hlp"), then the user's guide as installed (share/doc/vantelor beside the program's bin
// folder), beside the program, and in the start folder.
QStringList HelpFileCandidates(const QString& startDir, const QString& programDir);

// The first candidate that is a file, or "" when there is none.
QString FindHelpFile(const QString& startDir, const QString& programDir);

}  // namespace vantelor
