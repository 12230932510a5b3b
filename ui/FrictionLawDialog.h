#pragma once

// The law of the "Materiał" list's item "Własne prawo tarcia": the engineer writes it and sees
// its μ against the speed at the vehicle's force on one block, beside the built-in formulas at
// the same force, before taking it.

#include <QDialog>
#include <QString>
#include <optional>

#include "core/FrictionLaw.h"

class QCustomPlot;
class QLabel;
class QLineEdit;
class QPushButton;

class TFrictionLawDialog : public QDialog {
  Q_OBJECT

 public:
  // Offers `law` for editing. `range` is where the vehicle's run will use it (nothing when its
  // fields do not give it): the curves run from 0 to its speed at its greatest force, and the
  // law is checked over it as the run checks it.
  TFrictionLawDialog(const QString& law, const std::optional<tebus::TFrictionLawRange>& range,
                     QWidget* parent);

  QString law() const;

  QLineEdit& edit() { return *edit_; }
  QLabel& verdict() { return *verdict_; }
  QPushButton& takeButton() { return *take_; }
  QCustomPlot& plot() { return *plot_; }

 private:
  void Redraw();
  void DrawFormulas();

  std::optional<tebus::TFrictionLawRange> range_;
  double blockForce_;
  double topSpeed_;
  QLineEdit* edit_;
  QLabel* verdict_;
  QPushButton* take_;
  QCustomPlot* plot_;
};
