#include "ui/window/app_texts.h"

#include <QFileInfo>
#include <QString>

namespace vantelor {

std::string ApplicationTitle(const std::string& executablePath) {
  QString name = QFileInfo(QString::fromStdString(executablePath)).fileName();
  const qsizetype dot = name.indexOf('.');
  if (dot >= 0) name.truncate(dot);
  if (name.isEmpty()) return std::string();
  return (name.left(1).toUpper() + name.mid(1).toLower()).toStdString();
}

std::string ErrorBoxText(const std::string& message) {
  // Byte order as the 8-bit texts compare: the last byte of an accented letter also sorts after ".".
  if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.')) {
    return message + ".";
  }
  return message;
}

}  // namespace vantelor
