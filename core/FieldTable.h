#pragma once

// The main window's fields without a window: the stock texts and selections, and the same write
// semantics (an equal text fires nothing; another text in a wired field runs the brake force
// calculator before the write returns). The tests and the command line use it; the window's
// vehicle document (VehicleDocument.h) is one, with notification and undo.

#include <array>
#include <string>

#include "core/ConvertedFields.h"
#include "core/Fields.h"

namespace tebus {

// Everything a field table holds: each field's text, item index and flag, and whether "N/Q" is
// highlighted. Equal contents are equal vehicles with equal results.
struct TFieldContents {
  std::array<std::string, kFieldCount> texts;
  std::array<int, kFieldCount> itemIndices{};
  std::array<bool, kFieldCount> flags{};
  bool highlighted = false;

  friend bool operator==(const TFieldContents&, const TFieldContents&) = default;
};

// Whether two contents hold the same inputs and test settings (the calculator's results and the
// highlight follow from them).
bool SameInputs(const TFieldContents& a, const TFieldContents& b);

class FieldTable : public TParameterFields {
 public:
  FieldTable();

  std::string ReadText(TFieldId field) override;
  void WriteText(TFieldId field, const std::string& text) override;
  int ReadItemIndex(TFieldId field) override;
  void WriteItemIndex(TFieldId field, int index) override;
  bool ReadFlag(TFieldId field) override;
  void WriteFlag(TFieldId field, bool state) override;
  void SetHighlighted(TFieldId field, bool on) override;
  Ext ReadNumber(TFieldId field) override;

  // What a click on "Nacisk" or "N/Q" does: one more calculator run.
  void Click(TFieldId field);

  bool highlighted() const { return contents_.highlighted; }
  // How many times the calculator has run since the table was made.
  int calculatorRuns() const { return calculatorRuns_; }

  const TFieldContents& contents() const { return contents_; }

 protected:
  // Called after a field's value or the highlight has changed, before a wired field's change
  // runs the calculator.
  virtual void Changed(TFieldId) {}
  virtual void HighlightChanged() {}
  // Takes `contents` whole, running nothing.
  void Replace(const TFieldContents& contents) { contents_ = contents; }

 private:
  void RunCalculator();

  TFieldContents contents_;
  TConvertedFields<std::string> numbers_;
  int calculatorRuns_ = 0;
};

}  // namespace tebus
