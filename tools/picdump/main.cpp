// picdump <folder>: writes the tiles, previews, background and icon of the
// picture store as PNG files into the folder.
#include <QImage>
#include <QString>

#include <cstdio>
#include <string>

#include "ui/pictures/picture_store.h"

namespace {

// Copies the surface pixel by pixel into an ARGB32 image and saves it as name.png in the folder. A
// failed save is reported on stderr and returns false.
bool Save(const kolbex::Surface& s, const QString& folder, const QString& name) {
  QImage image(s.Width(), s.Height(), QImage::Format_ARGB32);
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) image.setPixel(x, y, s.At(x, y));
  const QString path = folder + "/" + name + ".png";
  if (image.save(path)) return true;
  std::fprintf(stderr, "picdump: cannot write %s\n", path.toLocal8Bit().constData());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // A wrong argument count exits with 2, apart from the 1 used for write failures.
  if (argc != 2) {
    std::fprintf(stderr, "usage: picdump <folder>\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  kolbex::PictureStore store;
  // ok is combined with &=, so every picture is still attempted after a failure. The exit code is
  // 1 if any save failed.
  bool ok = true;
  // Eight tiles are numbered 0 to 7, and seven previews 1 to 7.
  for (int v = 0; v <= 7; ++v) ok &= Save(store.Tile(v), folder, QString("Morvane%1").arg(v));
  for (int t = 1; t <= 7; ++t) ok &= Save(store.Preview(t), folder, QString("Next%1").arg(t));
  ok &= Save(store.Background(), folder, "background");
  ok &= Save(store.Icon(), folder, "icon");
  return ok ? 0 : 1;
}
