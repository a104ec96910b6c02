#include "ui/boxes.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <algorithm>

#include "ui/fonts.h"

namespace kolbex {

namespace {

// Room for the title bar's icon, its minimise, maximise and close buttons,
// and the gaps at both ends and between them.
constexpr int kIcon = 16;
constexpr int kButton = 24;
constexpr int kGaps = 4 * 8;
// Even a short title gets a box of a usual width.
constexpr int kNarrowest = 160;

class TitledMessageBox : public QMessageBox {
 public:
  TitledMessageBox(QWidget* parent, const QString& title, const QString& text)
      : QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent) {
    for (QLabel* label : findChildren<QLabel*>())
      if (label->text() == text) text_ = label;
    if (text_) text_->setAlignment(Qt::AlignCenter);
    if (auto* buttons = findChild<QDialogButtonBox*>()) buttons->setCenterButtons(true);
  }

 protected:
  // The box fits its width to its contents as it shows, and centres itself
  // over its parent with that width; and again whenever it lays out anew.
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    Widen();
    adjustPosition(parentWidget());
  }
  bool event(QEvent* event) override {
    const bool handled = QMessageBox::event(event);
    if (event->type() == QEvent::LayoutRequest) Widen();
    return handled;
  }

 private:
  void Widen() {
    setFixedWidth(std::max(width(), TitleBarWidth(windowTitle())));
    if (!text_) return;
    // The text's column starts after a gap kept for an icon, which this box
    // has not; as much room on its right centres the text across the box.
    const int left = text_->x();
    const int right = width() - text_->geometry().right() - 1;
    text_->setContentsMargins(0, 0, std::max(0, left - right), 0);
  }

  QLabel* text_ = nullptr;
};

}  // namespace

int TitleBarWidth(const QString& title) {
  // Title bars write their titles in a bold face, as large as the window's.
  const int text = QFontMetrics(UiFont(8.25, QFont::Bold)).horizontalAdvance(title);
  return std::max(kNarrowest, text + kIcon + 3 * kButton + kGaps);
}

void ShowMessage(QWidget* parent, const QString& title, const QString& text) {
  TitledMessageBox box(parent, title, text);
  box.exec();
}

}  // namespace kolbex
