#include "analysis/Comparison.h"

#include "analysis/ParallelFor.h"
#include "core/AssessmentCollector.h"
#include "core/BrakingRun.h"
#include "core/Errors.h"
#include "core/ForwardingObserver.h"

namespace tebus::analysis {

namespace {

// Shows nothing; ends the run at a report once `cancel` is set.
class CancellableObserver : public TForwardingObserver {
 public:
  explicit CancellableObserver(const std::atomic<bool>* cancel)
      : TForwardingObserver(nothing_), cancel_(cancel) {}
  bool ShowsSnapshotTexts() const override { return false; }

 protected:
  void BeforeEachReport() override {
    if (cancel_ != nullptr && cancel_->load()) throw Exception(kCancelledRun);
  }

 private:
  TRunObserver nothing_;
  const std::atomic<bool>* cancel_;
};

}  // namespace

TComparedVehicle BrakeVehicle(FieldTable fields, const std::string& name,
                              const std::atomic<bool>* cancel) {
  TComparedVehicle vehicle{name, {}, std::nullopt};
  TAssessmentCollector collector(ReadAssessedVehicle(fields));
  CancellableObserver observer(cancel);
  try {
    // The vehicle's own copy of the fields: nothing else reaches it.
    RunAssessedBrakingTest(fields, observer, collector, {.fieldsFixed = true});
  } catch (const EConvertError& error) {
    vehicle.error = error.message();
    vehicle.failedField = error.fieldIndex();
  } catch (const Exception& error) {
    vehicle.error = error.message();
  }
  vehicle.tests = collector.assessments();
  return vehicle;
}

std::vector<TComparedVehicle> BrakeVehicles(const std::vector<FieldTable>& vehicles,
                                            const std::vector<std::string>& names,
                                            const std::atomic<bool>* cancel,
                                            const std::function<void(std::size_t)>& report) {
  std::vector<TComparedVehicle> braked(vehicles.size());
  for (std::size_t i = 0; i < vehicles.size(); ++i) {
    braked[i] = {names.at(i), {}, std::string(kCancelledRun)};
  }
  ParallelFor(vehicles.size(), DefaultThreadCount(),
              [&](std::size_t i) { braked[i] = BrakeVehicle(vehicles[i], names.at(i), cancel); },
              {.report = report, .cancel = cancel});
  return braked;
}

}  // namespace tebus::analysis
