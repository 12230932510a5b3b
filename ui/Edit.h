#pragma once

#include <QLineEdit>

// A one-line edit field that can keep its selection in view after it loses the focus, so that a
// result the user selected stays marked while they look elsewhere.
class TEdit : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(bool hideSelection READ hideSelection WRITE setHideSelection)

 public:
  explicit TEdit(QWidget* parent = nullptr);

  bool hideSelection() const { return hideSelection_; }
  void setHideSelection(bool hide) { hideSelection_ = hide; }

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool hideSelection_ = true;
};
