// The vehicle document: undo and redo of edits and of whole actions, the unsaved flag, and what
// its listeners are told.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BrakeForce.h"
#include "core/Presets.h"
#include "core/VehicleDocument.h"
#include "tests/support/DecimalMarkScope.h"

namespace tebus {
namespace {

using V = TVehicleParameters;
using T = TTestSettings;

class Recorder : public TDocumentListener {
 public:
  void FieldChanged(TFieldId field) override {
    changed.push_back(std::string(DescriptionOf(field).member));
  }
  void ConversionFailed(TFieldId field) override {
    failed.push_back(std::string(DescriptionOf(field).member));
  }
  std::vector<std::string> changed;
  std::vector<std::string> failed;
};

class VehicleDocumentTest : public ::testing::Test {
 protected:
  DecimalMarkScope mark_{","};
  VehicleDocument document_;
};

// Typing "3,6" is three edits of one field, one step; the calculator's results follow the undo.
TEST_F(VehicleDocumentTest, TypingIntoOneFieldIsOneStepAndUndoRestoresTheResults) {
  const TFieldContents stock = document_.contents();
  for (const char* text : {"3", "3,", "3,6"}) document_.WriteText(V::Mass, text);
  document_.WriteText(T::TestSpeed, "80");
  ASSERT_NE(document_.ReadText(V::BrakePercentage),
            stock.texts[TFieldId(V::BrakePercentage).index()]);
  document_.Undo();
  EXPECT_EQ(document_.ReadText(T::TestSpeed), "100");
  EXPECT_EQ(document_.ReadText(V::Mass), "3,6");
  document_.Undo();
  EXPECT_EQ(document_.contents(), stock);
  EXPECT_FALSE(document_.CanUndo());
  document_.Redo();
  EXPECT_EQ(document_.ReadText(V::Mass), "3,6");
  EXPECT_EQ(document_.ReadText(V::BrakePercentage), [] {
    FieldTable table;
    table.WriteText(V::Mass, "3,6");
    return table.ReadText(V::BrakePercentage);
  }());
}

// A preset is seventeen writes, one step: undo gives back every field as it was before it.
TEST_F(VehicleDocumentTest, APresetIsOneStep) {
  document_.WriteText(V::Mass, "3,6");
  document_.WriteFlag(V::RegimeG, true);
  const TFieldContents before = document_.contents();
  {
    TDocumentStep step(document_);
    ApplyVehiclePreset(document_, Preset111A);
  }
  ASSERT_NE(document_.contents(), before);
  document_.Undo();
  EXPECT_EQ(document_.contents(), before);
  document_.Redo();
  FieldTable preset;
  preset.WriteText(V::Mass, "3,6");
  preset.WriteFlag(V::RegimeG, true);
  ApplyVehiclePreset(preset, Preset111A);
  EXPECT_EQ(document_.contents(), preset.contents());
}

// The calculator's own writes, a click on "Nacisk" say, are no step; a new edit drops redo.
TEST_F(VehicleDocumentTest, OnlyInputsMakeSteps) {
  ComputeBrakeForce(document_);
  EXPECT_FALSE(document_.CanUndo());
  document_.WriteItemIndex(V::BlockMaterial, 3);
  document_.WriteItemIndex(V::BlockMaterial, 4);  // a list is no typing: two steps
  document_.Undo();
  EXPECT_EQ(document_.ReadItemIndex(V::BlockMaterial), 3);
  document_.WriteFlag(T::SpeedSweep, true);
  EXPECT_FALSE(document_.CanRedo());
  document_.Undo();
  document_.Undo();
  EXPECT_EQ(document_.ReadItemIndex(V::BlockMaterial), 8);
}

// Unsaved: the inputs differ from those last saved, or for a new vehicle from the stock ones;
// typing back the saved text is no change.
TEST_F(VehicleDocumentTest, UnsavedComparesTheInputsWithTheSavedOnes) {
  EXPECT_FALSE(document_.unsaved());
  document_.WriteText(V::Mass, "58");
  EXPECT_TRUE(document_.unsaved());
  document_.SetSaved({.path = "/tmp/w.txt", .bytes = "Mass = 58\n", .sha256 = "x"});
  EXPECT_FALSE(document_.unsaved());
  document_.WriteText(V::Mass, "5");
  EXPECT_TRUE(document_.unsaved());
  document_.WriteText(V::Mass, "58");
  EXPECT_FALSE(document_.unsaved());
  document_.Undo();  // back to the stock 80
  EXPECT_TRUE(document_.unsaved());
}

// Listeners hear the edited field before the calculator's results, and every text the calculator
// could not convert.
TEST_F(VehicleDocumentTest, ListenersHearTheEditThenTheResults) {
  Recorder recorder;
  document_.AddListener(recorder);
  document_.WriteText(V::Mass, "58");
  EXPECT_EQ(recorder.changed, (std::vector<std::string>{"Mass", "BrakePercentage"}));
  recorder.changed.clear();
  document_.WriteText(V::SpringForce, "abc");
  EXPECT_EQ(recorder.changed,
            (std::vector<std::string>{"SpringForce", "TotalBlockForce", "BrakePercentage"}));
  EXPECT_EQ(recorder.failed, (std::vector<std::string>{"SpringForce"}));
  recorder.changed.clear();
  document_.Undo();
  EXPECT_EQ(recorder.changed,
            (std::vector<std::string>{"SpringForce", "TotalBlockForce", "BrakePercentage"}));
  document_.RemoveListener(recorder);
}

// A run reads a copy: later edits of the document do not reach it.
TEST_F(VehicleDocumentTest, ASnapshotKeepsItsValues) {
  FieldTable snapshot = document_.Snapshot();
  document_.WriteText(V::Mass, "58");
  EXPECT_EQ(snapshot.ReadText(V::Mass), "80");
  EXPECT_EQ(snapshot.ReadText(V::BrakePercentage), "62,3%");
}

}  // namespace
}  // namespace tebus
