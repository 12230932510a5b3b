#include "ui/TabControl.h"

#include <QStyleOptionButton>
#include <QStylePainter>

TTabControl::TTabControl(QWidget* parent) : QTabBar(parent) {
  setDrawBase(false);
  setExpanding(false);
  setUsesScrollButtons(false);
  setElideMode(Qt::ElideNone);
}

QStringList TTabControl::tabTexts() const {
  QStringList texts;
  for (int i = 0; i < count(); ++i) texts << tabText(i);
  return texts;
}

void TTabControl::setTabTexts(const QStringList& texts) {
  const QSignalBlocker quiet(this);
  while (count() > 0) removeTab(0);
  for (const QString& text : texts) addTab(text);
}

void TTabControl::setTabWidth(int width) {
  tabWidth_ = width;
  updateGeometry();
  update();
}

QSize TTabControl::tabSizeHint(int) const {
  return QSize(tabWidth_, height());
}

QSize TTabControl::minimumTabSizeHint(int index) const {
  return tabSizeHint(index);
}

void TTabControl::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  for (int i = 0; i < count(); ++i) {
    QStyleOptionButton button;
    button.initFrom(this);
    button.rect = tabRect(i);
    button.text = tabText(i);
    button.features = QStyleOptionButton::Flat;
    button.state &= ~QStyle::State_HasFocus;
    if (i == currentIndex()) {
      button.state |= QStyle::State_Sunken | QStyle::State_On;
      if (hasFocus()) button.state |= QStyle::State_HasFocus;
    } else {
      button.state |= QStyle::State_Raised;
    }
    painter.drawControl(QStyle::CE_PushButton, button);
  }
}
