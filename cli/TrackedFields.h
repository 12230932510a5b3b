#pragma once

// The fields of a command, with what a message about one of them needs: where its text came
// from (the stock text, a preset, a vehicle file's line, the command line) and which field's
// text last failed to convert. Every call goes on to the field table unchanged, so the
// computations see exactly what they would see without it.

#include <array>
#include <optional>
#include <string>

#include "core/FieldTable.h"

namespace tebus::cli {

inline constexpr const char* kStockSource = "stock text";
inline constexpr const char* kCommandLineSource = "command line";

class TrackedFields : public TParameterFields {
 public:
  explicit TrackedFields(FieldTable& table);

  // Every write from now on is credited to `source` ("preset 111A", "wagon.txt:3", …).
  void SetSource(std::string source) { source_ = std::move(source); }
  // Where the text, item or flag of `field` was last written from; kStockSource if never.
  const std::string& SourceOf(TFieldId field) const { return sources_[field.index()]; }
  // The field whose conversion raised EConvertError most recently, if any did.
  std::optional<TFieldId> failedConversion() const { return failedConversion_; }

  FieldTable& table() { return table_; }

  std::string ReadText(TFieldId field) override { return table_.ReadText(field); }
  void WriteText(TFieldId field, const std::string& text) override;
  int ReadItemIndex(TFieldId field) override { return table_.ReadItemIndex(field); }
  void WriteItemIndex(TFieldId field, int index) override;
  bool ReadFlag(TFieldId field) override { return table_.ReadFlag(field); }
  void WriteFlag(TFieldId field, bool state) override;
  void SetHighlighted(TFieldId field, bool on) override { table_.SetHighlighted(field, on); }
  Ext ReadNumber(TFieldId field) override;

 private:
  FieldTable& table_;
  std::string source_ = kStockSource;
  std::array<std::string, kFieldCount> sources_;
  std::optional<TFieldId> failedConversion_;
};

// "Mass = 'abc' (wagon.txt:3)": a field, its text (abbreviated) and where the text came from.
std::string DescribeField(TrackedFields& fields, TFieldId field);

}  // namespace tebus::cli
