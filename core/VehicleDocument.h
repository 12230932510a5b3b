#pragma once

// The vehicle as one document: the fields of the window and the brake force calculator over
// them (a FieldTable), with what a desktop document needs besides: listeners told of every
// change, a revision number, where the vehicle came from, whether it has unsaved changes, and
// undo and redo.
//
// A step of undo is one user edit of an input or a test setting (consecutive edits of one text
// field, as typing makes them, are one step), or a whole action made into one step with
// TDocumentStep: a preset, opening a file. Undo and redo restore every field and the
// calculator's results as they were, running nothing. The calculator's own writes are never a
// step of their own.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/FieldTable.h"

namespace tebus {

// Told of every change of the document. Every notification arrives after the change is made.
class TDocumentListener {
 public:
  virtual ~TDocumentListener() = default;
  // A field's value is new: before a wired field's change runs the calculator.
  virtual void FieldChanged(TFieldId) {}
  virtual void HighlightChanged(bool) {}
  // A field's text did not convert to a number when read (the read raises EConvertError).
  virtual void ConversionFailed(TFieldId) {}
  // The revision, the origin, the unsaved flag or what undo and redo can do has changed.
  virtual void StateChanged() {}
};

// Where the vehicle came from: the file it was last opened from or saved to, and its bytes as
// read or written. Empty for a vehicle that was never saved.
struct TDocumentOrigin {
  std::string path;
  std::string bytes;
  std::string sha256;  // of `bytes`, lower-case hex; the caller hashes
};

class VehicleDocument : public FieldTable {
 public:
  VehicleDocument() = default;
  VehicleDocument(const VehicleDocument&) = delete;
  VehicleDocument& operator=(const VehicleDocument&) = delete;

  void WriteText(TFieldId field, const std::string& text) override;
  void WriteItemIndex(TFieldId field, int index) override;
  void WriteFlag(TFieldId field, bool state) override;
  Ext ReadNumber(TFieldId field) override;

  void AddListener(TDocumentListener& listener);
  void RemoveListener(TDocumentListener& listener);

  // A copy of the fields as they stand: what a run reads, so that later edits cannot reach it.
  FieldTable Snapshot() const { return FieldTable(*this); }

  // Grows with every change of any field.
  unsigned long long revision() const { return revision_; }

  const TDocumentOrigin& origin() const { return origin_; }
  // The vehicle now is the file `origin` holds (just opened or saved).
  void SetSaved(TDocumentOrigin origin);
  // Whether the inputs or test settings differ from those last opened or saved (for a vehicle
  // never saved: from the stock ones).
  bool unsaved() const;

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  void Undo();
  void Redo();

 private:
  friend class TDocumentStep;

  void Changed(TFieldId field) override;
  void HighlightChanged() override;
  // Around one outermost write: remembers the contents before it, and after it keeps them as
  // one step of undo when an input changed.
  template <class Write>
  void Edit(TFieldId field, const Write& write);
  void BeginStep();
  void EndStep(std::optional<TFieldId> typedField);
  void RestoreContents(const TFieldContents& contents);
  void Notify(const std::function<void(TDocumentListener&)>& tell);

  std::vector<TDocumentListener*> listeners_;
  unsigned long long revision_ = 0;
  TDocumentOrigin origin_;
  TFieldContents saved_ = contents();

  std::vector<TFieldContents> undo_;
  std::vector<TFieldContents> redo_;
  int stepDepth_ = 0;
  TFieldContents stepStart_;
  // The field the last step typed into, while the next typing in it may join that step.
  std::optional<TFieldId> lastTypedField_;
};

// Makes everything written to the document in its lifetime one step of undo: a preset, a file
// opened. Steps nest; the outermost one counts.
class TDocumentStep {
 public:
  explicit TDocumentStep(VehicleDocument& document) : document_(document) { document_.BeginStep(); }
  ~TDocumentStep() { document_.EndStep(std::nullopt); }
  TDocumentStep(const TDocumentStep&) = delete;
  TDocumentStep& operator=(const TDocumentStep&) = delete;

 private:
  VehicleDocument& document_;
};

}  // namespace tebus
