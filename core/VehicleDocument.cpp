#include "core/VehicleDocument.h"

#include <algorithm>

#include "core/Errors.h"

namespace tebus {

void VehicleDocument::AddListener(TDocumentListener& listener) {
  listeners_.push_back(&listener);
}

void VehicleDocument::RemoveListener(TDocumentListener& listener) {
  std::erase(listeners_, &listener);
}

// A listener may remove itself (a window closing) while it is told.
void VehicleDocument::Notify(const std::function<void(TDocumentListener&)>& tell) {
  const std::vector<TDocumentListener*> listeners = listeners_;
  for (TDocumentListener* listener : listeners) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) {
      tell(*listener);
    }
  }
}

void VehicleDocument::BeginStep() {
  if (stepDepth_++ == 0) stepStart_ = contents();
}

// A step that changed no input leaves no trace: the calculator's results and the highlight
// follow from the inputs. Typing into the field the last step typed into joins that step.
void VehicleDocument::EndStep(std::optional<TFieldId> typedField) {
  if (--stepDepth_ > 0) return;
  if (SameInputs(stepStart_, contents())) return;
  const bool joinsLastStep = typedField && lastTypedField_ == typedField && !undo_.empty();
  if (!joinsLastStep) {
    undo_.push_back(stepStart_);
  } else if (SameInputs(undo_.back(), contents())) {
    undo_.pop_back();  // typed back to where the typing began: nothing to undo
    typedField.reset();
  }
  redo_.clear();
  lastTypedField_ = typedField;
  Notify([](TDocumentListener& listener) { listener.StateChanged(); });
}

template <class Write>
void VehicleDocument::Edit(TFieldId field, const Write& write) {
  const bool typed = stepDepth_ == 0 && DescriptionOf(field).kind == TFieldKind::Text;
  BeginStep();
  try {
    write();
  } catch (...) {
    EndStep(std::nullopt);
    throw;
  }
  EndStep(typed ? std::optional<TFieldId>(field) : std::nullopt);
}

void VehicleDocument::WriteText(TFieldId field, const std::string& text) {
  Edit(field, [&] { FieldTable::WriteText(field, text); });
}

void VehicleDocument::WriteItemIndex(TFieldId field, int index) {
  Edit(field, [&] { FieldTable::WriteItemIndex(field, index); });
}

void VehicleDocument::WriteFlag(TFieldId field, bool state) {
  Edit(field, [&] { FieldTable::WriteFlag(field, state); });
}

Ext VehicleDocument::ReadNumber(TFieldId field) {
  try {
    return FieldTable::ReadNumber(field);
  } catch (const EConvertError&) {
    Notify([field](TDocumentListener& listener) { listener.ConversionFailed(field); });
    throw;
  }
}

void VehicleDocument::Changed(TFieldId field) {
  ++revision_;
  Notify([field](TDocumentListener& listener) { listener.FieldChanged(field); });
}

void VehicleDocument::HighlightChanged() {
  Notify([on = highlighted()](TDocumentListener& listener) { listener.HighlightChanged(on); });
}

void VehicleDocument::SetSaved(TDocumentOrigin origin) {
  origin_ = std::move(origin);
  saved_ = contents();
  lastTypedField_.reset();
  Notify([](TDocumentListener& listener) { listener.StateChanged(); });
}

bool VehicleDocument::unsaved() const {
  return !SameInputs(saved_, contents());
}

// Every field that differs is told, in field order, after all of them hold their old values.
void VehicleDocument::RestoreContents(const TFieldContents& contents) {
  const TFieldContents before = FieldTable::contents();
  Replace(contents);
  ++revision_;
  lastTypedField_.reset();
  for (const TFieldDescription& field : FieldDescriptions()) {
    const int i = field.id.index();
    if (before.texts[i] != contents.texts[i] || before.itemIndices[i] != contents.itemIndices[i] ||
        before.flags[i] != contents.flags[i]) {
      Notify([id = field.id](TDocumentListener& listener) { listener.FieldChanged(id); });
    }
  }
  if (before.highlighted != contents.highlighted) HighlightChanged();
  Notify([](TDocumentListener& listener) { listener.StateChanged(); });
}

void VehicleDocument::Undo() {
  if (undo_.empty()) return;
  redo_.push_back(contents());
  const TFieldContents previous = undo_.back();
  undo_.pop_back();
  RestoreContents(previous);
}

void VehicleDocument::Redo() {
  if (redo_.empty()) return;
  undo_.push_back(contents());
  const TFieldContents next = redo_.back();
  redo_.pop_back();
  RestoreContents(next);
}

}  // namespace tebus
