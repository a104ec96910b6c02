#pragma once
// Small widgets of the main window: a box that shows a Surface, the client area
// with its background picture, and a panel that draws straight rules.
#include <QColor>
#include <QFrame>
#include <QImage>
#include <QLine>
#include <QWidget>
#include <vector>

#include "core/surface.h"

namespace kolbex {

// A QImage that shares (does not copy) the surface's pixels. An opaque surface
// is best shown as Format_RGB32, which paints without a conversion.
QImage ImageOf(const Surface& surface, QImage::Format format = QImage::Format_ARGB32);

// Shows an opaque surface unscaled from the top-left corner of its inner area;
// what does not fit is cut off.
class SurfaceView : public QFrame {
 public:
  SurfaceView(QWidget* parent, const Surface* surface = nullptr);
  void SetSurface(const Surface* surface);
  const Surface* Shown() const { return surface_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Surface* surface_ = nullptr;
};

// The window's client area: grey, covered by the background picture.
class ClientArea : public QWidget {
 public:
  ClientArea(QWidget* parent, const Surface& background);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage background_;
};

struct Rule {
  QLine line;
  int width;
  QColor colour;
};

// A borderless panel with a flat background colour and rules drawn in order.
class RuledPanel : public QWidget {
 public:
  RuledPanel(QWidget* parent, QColor background);
  void AddRule(Rule rule) { rules_.push_back(rule); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<Rule> rules_;
};

}  // namespace kolbex
