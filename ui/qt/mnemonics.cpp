#include "ui/qt/mnemonics.h"

#include <utility>

namespace vantelor {
namespace {

// One letter each, among the few the captions share; a few check boxes share theirs with a label or
// a colour item, which then only moves the focus, so that Alt+letter goes from one to the other.
constexpr std::pair<const char*, char16_t> kLetters[] = {
    {"Button1", 'c'},           {"Button3", 'h'},           {"SpeedButton2", 'd'},   {"Button2", 'e'},
    {"CheckBox1", 'f'},         {"CheckBox2", 't'},         {"RadioButton1", '8'},   {"RadioButton2", '1'},
    {"RadioGroup1Item0", 'u'},  {"RadioGroup1Item1", 'y'},  {"RadioGroup1Item2", 'a'},
    {"Label5", 'j'},            {"Label6", 'l'},            {"Label7", 'n'},         {"Label8", 'v'},
    {"Label4", 'm'},            {"Label2", 'k'},            {"Label10", 'x'},        {"CheckBox3", 'o'},
    {"Label9", 'p'},            {"CheckBox4", 'q'},         {"CheckBox5", 'b'},      {"Label3", 'r'},
    {"CheckBox6", 'g'},         {"Label11", 's'},           {"Label12", 'i'},        {"CheckBox7", 'r'},
    {"CheckBox8", 'm'},         {"Label13", 'g'},           {"Label14", u'\u00e0'},  {"Label15", 'p'},
    {"CheckBox10", u'\u00e9'}, {"Label16", u'\u00e8'},  {"CheckBox9", 'u'},
};

}  // namespace

QString WithMnemonic(const QString& objectName, const QString& caption) {
  QString marked = caption;
  marked.replace("&", "&&");
  for (const auto& [name, letter] : kLetters) {
    if (objectName != QLatin1String(name)) continue;
    const qsizetype at = marked.indexOf(QChar(letter), 0, Qt::CaseInsensitive);
    if (at >= 0) marked.insert(at, '&');
    break;
  }
  return marked;
}

QString WithoutMnemonic(const QString& caption) {
  QString plain;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    plain += caption[i];
  }
  return plain;
}

}  // namespace vantelor
