#pragma once

#include <QStringList>
#include <QTabBar>

// A strip of tabs drawn as flat buttons, each of the same fixed width; the selected tab looks
// pressed. It holds only the tabs: the pages it switches are separate panels of the window.
class TTabControl : public QTabBar {
  Q_OBJECT
  Q_PROPERTY(QStringList tabTexts READ tabTexts WRITE setTabTexts)
  Q_PROPERTY(int tabWidth READ tabWidth WRITE setTabWidth)

 public:
  explicit TTabControl(QWidget* parent = nullptr);

  QStringList tabTexts() const;
  void setTabTexts(const QStringList& texts);
  int tabWidth() const { return tabWidth_; }
  void setTabWidth(int width);

 protected:
  QSize tabSizeHint(int index) const override;
  QSize minimumTabSizeHint(int index) const override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int tabWidth_ = 92;
};
