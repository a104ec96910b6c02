#include "ui/window_widgets.h"

#include <QPainter>

namespace kolbex {

QImage ImageOf(const Surface& surface, QImage::Format format) {
  // Pixel is 0xAARRGGBB in native order, which is exactly Format_ARGB32 (and
  // Format_RGB32 where alpha is always 255).
  return QImage(reinterpret_cast<const uchar*>(surface.Data()), surface.Width(), surface.Height(),
                surface.Width() * int(sizeof(Pixel)), format);
}

SurfaceView::SurfaceView(QWidget* parent, const Surface* surface) : QFrame(parent), surface_(surface) {}

void SurfaceView::SetSurface(const Surface* surface) {
  surface_ = surface;
  update();
}

void SurfaceView::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (!surface_) return;
  QPainter painter(this);
  const QRect inner = contentsRect();
  painter.setClipRect(inner);
  painter.drawImage(inner.topLeft(), ImageOf(*surface_, QImage::Format_RGB32));
}

ClientArea::ClientArea(QWidget* parent, const Surface& background)
    : QWidget(parent), background_(ImageOf(background, QImage::Format_RGB32).copy()) {
  QPalette grey = palette();
  grey.setColor(QPalette::Window, QColor(128, 128, 128));
  setPalette(grey);
  setAutoFillBackground(true);
}

void ClientArea::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, background_);
}

RuledPanel::RuledPanel(QWidget* parent, QColor background) : QWidget(parent) {
  QPalette flat = palette();
  flat.setColor(QPalette::Window, background);
  setPalette(flat);
  setAutoFillBackground(true);
}

void RuledPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (const Rule& rule : rules_) {
    // Wide rules end round, so that each groove of the high-score panel, a
    // grey rule over a wider light one, keeps its light rim around its ends.
    QPen pen(rule.colour, rule.width, Qt::SolidLine, rule.width > 1 ? Qt::RoundCap : Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(rule.line);
  }
}

}  // namespace kolbex
