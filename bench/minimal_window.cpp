// The yardstick for start-up time and memory: an empty main window of the
// game's client size, nothing else.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Minimal");
  window.setFixedSize(567, 367);
  window.show();
  return app.exec();
}
