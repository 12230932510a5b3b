#pragma once

// The vocabulary of the vehicle and test fields, and the interface through which the core reads
// and writes them. The core keeps no copy of any parameter: every value is read from its field
// text at the moment it is needed.

#include <array>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/Extended.h"

namespace tebus {

// The vehicle: the eighteen inputs of the vehicle page, the friction scale and the user's friction
// law, and the two results
// of the brake force calculator.
enum class TVehicleParameters {
  Mass,
  OwnMass,
  RotatingMassPercent,
  CylinderCount,
  CylinderSize,
  MaxCylinderPressure,
  LeverRatio,
  RiggingRatio,
  RiggingEfficiency,
  SpringForce,
  AdjusterForce,
  LatchValue,
  AxleCount,
  BlocksPerAxle,
  BearingType,
  BlockMaterial,
  RegimeR,
  RegimeG,
  FrictionScale,
  FrictionLaw,
  TotalBlockForce,
  BrakePercentage,
};

// The tests page, and the gradient of the track.
enum class TTestSettings {
  TestSpeed,
  Gradient,
  SpeedSweep,
  ClearResults,
};

constexpr int kVehicleFieldCount = static_cast<int>(TVehicleParameters::BrakePercentage) + 1;
constexpr int kFieldCount = kVehicleFieldCount + static_cast<int>(TTestSettings::ClearResults) + 1;

// Names one field of either page; the index orders all fields, vehicle page first.
class TFieldId {
 public:
  constexpr TFieldId(TVehicleParameters member) : index_(static_cast<int>(member)) {}
  constexpr TFieldId(TTestSettings member)
      : index_(kVehicleFieldCount + static_cast<int>(member)) {}
  static constexpr TFieldId FromIndex(int index) { return TFieldId(index); }
  constexpr int index() const { return index_; }
  friend constexpr bool operator==(TFieldId a, TFieldId b) { return a.index_ == b.index_; }

 private:
  constexpr explicit TFieldId(int index) : index_(index) {}
  int index_;
};

// A field holds a text (an edit field), the index of an entry of its list, or a flag.
enum class TFieldKind { Text, ItemIndex, Flag };

// What a field is to the vehicle: an input of the vehicle page, one of the two results the brake
// force calculator writes, or a setting of the tests page.
enum class TFieldRole { VehicleInput, CalculatorResult, TestSetting };

// What a script may expect a number field to hold; the command line warns below the minimum.
// `quantity` names what the number is in that warning ("a negative mass").
struct TExpectedRange {
  double minimum = -std::numeric_limits<double>::infinity();
  std::string_view quantity;
};

// Everything the program knows of one field, in one place: how the window shows it, what the
// files and the command line call it, what it holds when the window opens, and who uses it.
struct TFieldDescription {
  TFieldId id;
  std::string_view member;   // the member name, as files, the command line and the tests spell it
  std::string_view control;  // the window's control; empty for a field the window's pages lack
  std::string_view captionControl;  // the window's caption label beside it, empty for none
  TFieldKind kind;
  TFieldRole role;
  std::string_view label;        // the window's caption ("Masa"; a check box's own text)
  std::string_view title;        // the caption spelled out, as a calculation sheet lists the input
  std::string_view unit;         // "t", "kN"; empty for a count, a ratio, a list or a flag
  std::string_view defaultText;  // Text fields
  int defaultIndex;              // ItemIndex fields
  bool defaultFlag;              // Flag fields
  bool wiredToCalculator;        // a text change runs the brake force calculator
  bool usedByRun;                // the braking run reads it
  std::span<const std::string_view> items;  // the entries of a list, by item index
  TExpectedRange range;
  std::string_view toolTip;  // what the field and its caption show under the mouse (Polish)
  // A file the program writes names the field only when it holds another value than the stock
  // one: the files of vehicles that do not use one of the program's additions stay as they were
  // written, and read, before it had them.
  bool writtenOnlyWhenSet = false;
};

// All fields, in the order of their identifiers.
const std::array<TFieldDescription, kFieldCount>& FieldDescriptions();
const TFieldDescription& DescriptionOf(TFieldId field);
std::optional<TFieldId> FieldByMember(std::string_view member);

inline bool IsCalculatorResult(TFieldId field) {
  return DescriptionOf(field).role == TFieldRole::CalculatorResult;
}
inline bool IsVehicleField(TFieldId field) {
  return DescriptionOf(field).role != TFieldRole::TestSetting;
}
// Whether the field's text is a number: every edit field but the cylinder size, a name from a
// table ("16\""), and the friction law, a list.
inline bool HoldsNumber(TFieldId field) {
  return DescriptionOf(field).kind == TFieldKind::Text &&
         !(field == TVehicleParameters::CylinderSize) &&
         !(field == TVehicleParameters::FrictionLaw);
}

// The member names of all fields for a usage text: in field order, each run of list members
// followed by "(item indices)" and each run of flags by "(0 or 1)", the tests page on a line of
// its own, lines broken before `width` columns and indented by two blanks after the first.
std::string MemberListText(std::string_view heading, std::size_t width);

// The fields as the core sees them. The window implements this over its controls; the headless
// field table implements it for the tests and the command line. Reading a field changes no
// field; a field changes through the writes below or, in the window, by the user's input, which
// a run does not take while it lasts.
class TParameterFields {
 public:
  virtual ~TParameterFields() = default;

  // The text exactly as shown, blanks included.
  virtual std::string ReadText(TFieldId field) = 0;
  // Equal text: nothing happens. Other text: the field takes it and its change event has run
  // (for a wired field, the whole brake force calculation) before this returns.
  virtual void WriteText(TFieldId field, const std::string& text) = 0;
  virtual int ReadItemIndex(TFieldId field) = 0;
  // Selects an item; fires nothing.
  virtual void WriteItemIndex(TFieldId field, int index) = 0;
  virtual bool ReadFlag(TFieldId field) = 0;
  // Sets a check box; fires nothing.
  virtual void WriteFlag(TFieldId field, bool state) = 0;
  // Highlight colours on or off (only the brake percentage field is ever highlighted).
  virtual void SetHighlighted(TFieldId field, bool on) = 0;

  // A numeric member's value: its text converted at this moment. Raises EConvertError.
  // The field table and the window override it to convert each distinct text only once
  // (ConvertedFields.h); the values and errors are the same.
  virtual Ext ReadNumber(TFieldId field);
};

// The one conversion of a field's text to its number: ParseDecimal under the decimal mark of the
// moment. Raises EConvertError naming the text.
Ext ConvertFieldText(TFieldId field, std::string_view text);

inline Ext ReadNumber(TParameterFields& fields, TFieldId field) {
  return fields.ReadNumber(field);
}

}  // namespace tebus
