// vantelor: the conversion window.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/signal_cleanup.h"
#include "platform/standard_streams.h"
#include "platform/temporary_registry.h"
#include "ui/qt/main_window.h"
#include "ui/qt/qt_translations.h"

namespace {

// Set once the event loop has returned: the process then ends as main returns.
std::atomic<bool> returning{false};

// The toolkit ends the process with exit() when it loses its display (the X server killed), while the
// run's thread may still be writing: its temporaries go, and the process ends at once, before the
// destructors of objects that thread may use.
void EndAfterTheDisplayIsGone() {
  vantelor::RemoveAllTemporaries();
  if (!returning) std::_Exit(1);
}

struct Arguments {
  std::string Film;        // --film DIR: the film folder to start on
  std::string Screenshot;  // --screenshot FILE: run "Conversion" once, save the window there, quit
  bool Valid = true;
};

// From the bytes of argv, not through QString: a folder's name need not be UTF-8.
Arguments ParseArguments(int argc, char** argv) {
  Arguments parsed;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--film" || arg == "--screenshot") && i + 1 < argc) {
      (arg == "--film" ? parsed.Film : parsed.Screenshot) = argv[++i];
    } else {
      std::fprintf(stderr, "usage: vantelor [--film DIR] [--screenshot FILE.png]\n");
      parsed.Valid = false;
    }
  }
  return parsed;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened.
  vantelor::OpenClosedStandardStreams();
  // Before Qt starts its threads, so that they leave the stop signals to the clean-up's own.
  vantelor::StartSignalCleanup();
  std::atexit(EndAfterTheDisplayIsGone);
  QApplication app(argc, argv);
  QApplication::setWindowIcon(QIcon(":/icons/vantelor.png"));
  const auto qtTexts = vantelor::InstallQtTranslations(QLocale());
  const Arguments args = ParseArguments(argc, argv);
  if (!args.Valid) return 2;

  vantelor::StartOptions options;
  options.FilmFolder = args.Film;
  vantelor::TForm1 form(std::move(options));
  form.show();

  if (!args.Screenshot.empty()) {
    form.Unattended = true;
    // Let the folder tree finish loading in the background before the grab; the picture starts the
    // tree at the folder of the homes, so that the folders at the root stay out of it.
    QObject::connect(&form, &vantelor::TForm1::RunEnded, &form, [&form, &args] {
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
    QTimer::singleShot(0, &form, [&form] { form.Button1Click(); });
  }
  const int code = app.exec();
  returning = true;
  return code;
}
