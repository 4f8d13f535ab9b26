#pragma once

#include <QString>
#include <QWidget>

class QMessageBox;

namespace vantelor {

// The width a window's title bar needs for its caption: the text, the icon and the frame's buttons.
int CaptionWidth(const QString& caption, const QWidget& box);

// Widens a message box so that its caption fits its title bar.
void FitMessageBoxToCaption(QMessageBox& box);

// Widens a box (an input box) to its caption.
void FitToCaption(QWidget& box);

// Places a box centred over a window (its frame), wherever the window manager put the window.
void CentreOver(QWidget& box, const QWidget& window);

}  // namespace vantelor
