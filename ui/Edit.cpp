#include "ui/Edit.h"

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {}

void TEdit::focusOutEvent(QFocusEvent* event) {
  const int start = selectionStart();
  const int length = selectionLength();
  QLineEdit::focusOutEvent(event);  // deselects
  if (!hideSelection_ && start >= 0) setSelection(start, length);
}
