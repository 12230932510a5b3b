#pragma once

// The title block of the window's calculation sheets: document number, revision, and who
// prepared, checked and approved it, with dates. Asked once, before the first sheet, and kept in
// the user's settings; "Metryka karty…" in the "Plik" menu changes it later.

#include <QDialog>
#include <vector>

#include "charts/SheetContent.h"

class QLineEdit;

// The title block kept in the user's settings (empty fields where nothing was given).
tebus::charts::TSheetTitleBlock StoredTitleBlock();
void StoreTitleBlock(const tebus::charts::TSheetTitleBlock& block);
// Whether the user has been asked (and answered) once.
bool TitleBlockAsked();

class TSheetTitleDialog : public QDialog {
  Q_OBJECT

 public:
  // Offers `block`'s texts for editing.
  TSheetTitleDialog(const tebus::charts::TSheetTitleBlock& block, QWidget* parent);

  tebus::charts::TSheetTitleBlock block() const;
  QLineEdit& field(std::size_t index) { return *edits_.at(index); }

 private:
  std::vector<QLineEdit*> edits_;  // in the order of charts::SheetFields()
};
