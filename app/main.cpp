#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/sdl/sdl_multimedia.h"
#include "platform/system_services.h"
#include "ui/main_window.h"

namespace {

QtMessageHandler qtDefaultHandler = nullptr;

// Qt's fatal messages (no display to open, for one) end the program with
// Qt's own words and a failure status, not with an abort.
void ReportAndLeaveOnFatal(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (qtDefaultHandler) {
    qtDefaultHandler(type, context, message);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
  }
  if (type == QtFatalMsg) {
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
  }
}

}  // namespace

int main(int argc, char** argv) {
  qtDefaultHandler = qInstallMessageHandler(ReportAndLeaveOnFatal);
  QApplication app(argc, argv);

  kolbex::SystemClock clock;
  kolbex::SystemRandom random;
  kolbex::SdlMultimedia media;
  kolbex::MainWindow window({clock, random, media, kolbex::ProgramFolder()});
  window.show();
  return app.exec();
}
