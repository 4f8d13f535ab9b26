// vantelor: the conversion window.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <string>

#include "platform/standard_streams.h"
#include "ui/window/main_window.h"

namespace {

struct Arguments {
  std::string Film;        // --film DIR: the film folder to start on
  std::string Screenshot;  // --screenshot FILE: run "Conversion" once, save the window there, quit
  bool Valid = true;
};

Arguments ParseArguments(const QStringList& args) {
  Arguments parsed;
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& arg = args[i];
    if ((arg == "--film" || arg == "--screenshot") && i + 1 < args.size()) {
      (arg == "--film" ? parsed.Film : parsed.Screenshot) = args[++i].toStdString();
    } else {
      std::fprintf(stderr, "usage: vantelor [--film DIR] [--screenshot FILE.png]\n");
      parsed.Valid = false;
    }
  }
  return parsed;
}

}  // namespace

int main(int argc, char** argv) {
  vantelor::OpenClosedStandardStreams();
  QApplication app(argc, argv);
  QApplication::setWindowIcon(QIcon(":/icons/vantelor.png"));
  const Arguments args = ParseArguments(QApplication::arguments());
  if (!args.Valid) return 2;

  vantelor::StartOptions options;
  options.FilmFolder = args.Film;
  vantelor::TForm1 form(std::move(options));
  form.show();

  if (!args.Screenshot.empty()) {
    form.Unattended = true;
    QTimer::singleShot(0, &form, [&form, &args] {
      form.Button1Click();
      // Let the folder tree finish loading in the background before the grab; the picture starts the
      // tree at the folder of the homes, so that the folders at the root stay out of it.
      QTimer::singleShot(1000, &form, [&form, &args] {
      vantelor::FolderTree* tree = form.DirectoryListBox1;
      const QModelIndex homes = tree->Model->index(QDir::homePath()).parent();
      if (homes.isValid()) tree->scrollTo(homes, QAbstractItemView::PositionAtTop);
      const bool saved = form.grab().save(QString::fromStdString(args.Screenshot), "PNG");
      if (!saved) std::fprintf(stderr, "vantelor: cannot write %s\n", args.Screenshot.c_str());
      form.close();
      QCoreApplication::exit(saved ? 0 : 1);
      });
    });
  }
  return app.exec();
}
