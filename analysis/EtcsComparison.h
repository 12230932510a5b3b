#pragma once

// The ETCS conversion model of a vehicle beside its braking run: what the on-board unit makes of
// the vehicle's braked-weight percentage λ (core/EtcsConversion.h), the stop that model predicts
// with the emergency brake and with the safe deceleration, and the stop the run simulates from
// the same speed on the same track, with the margin between them at standstill. The command
// line's `etcs` and the window's "ETCS…" show the same figures. Plain C++.

#include <optional>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "core/EtcsConversion.h"
#include "core/FieldTable.h"
#include "core/TrackProfile.h"

namespace tebus::analysis {

// What the model takes beyond the vehicle: what a train would give.
struct TEtcsSettings {
  std::optional<double> Lambda;  // %; none: the vehicle's own, from its run
  double Length = 0;             // m, the train's length
  // None: the vehicle's own (G in regime G, otherwise P).
  std::optional<etcs::TBrakePosition> Position;
  etcs::TTrainCategory Category = etcs::TTrainCategory::Passenger;
  etcs::TCorrectionFactors Factors;
};

// The stop from which the vehicle's own λ came.
enum class TLambdaSource {
  Given,       // the settings give λ
  VehicleRun,  // the vehicle's run from the test speed
  RunFrom100,  // a run from 100 km/h: the test speed has no λ relation
};

// A vehicle's run gives no λ the model could take (regime G, a run that failed, a stop that
// gives no braked weight). The message says why and that λ may be given.
class EEtcsLambdaError : public Exception {
  using Exception::Exception;
};

struct TEtcsComparison {
  double Lambda = 0;  // %, the λ the model took
  TLambdaSource LambdaSource = TLambdaSource::Given;
  std::optional<bool> LambdaInRange;  // of the run's λ: within its relation's published range
  etcs::TConversionInput Input;
  etcs::TConversionModel Model;
  double InitialSpeed = 0;  // km/h, of the run's test and of the model's stops

  // The simulated stop, speed against distance every 100 ms of the test; the run's error when
  // it did not stop.
  std::vector<etcs::TCurvePoint> Simulated;
  std::optional<double> SimulatedDistance;  // m, the run's braking distance
  std::optional<std::string> RunError;

  // The model's stops; empty where the model is not valid.
  etcs::TStoppingCurve Emergency;  // A_brake_emergency after T_brake_emergency (cm0)
  etcs::TStoppingCurve Safe;       // A_brake_safe after T_be
  // The model's stop less the simulated one, in m and in % of the simulated; none where either
  // stop is missing (or, for the percent, the simulated distance is 0).
  std::optional<double> EmergencyMargin, EmergencyMarginPercent;
  std::optional<double> SafeMargin, SafeMarginPercent;
};

// Brakes a copy of `fields` once from its test speed (one test, without the sweep) on `track`
// (null: the field "Gradient"'s), takes its λ (of the single-vehicle relation) when the settings
// give none (from a second run from 100 km/h when the test speed has no relation), converts it
// and works out the model's stops on the same track. The train's maximum speed is the test speed.
// Raises EEtcsLambdaError when λ is needed and the run gives none, EConvertError for a field
// that does not convert before the run could start.
TEtcsComparison CompareWithEtcs(const FieldTable& fields, const TEtcsSettings& settings,
                                const TTrackProfile* track = nullptr);

// "λ poniżej 30 %" and the like: why the model is not valid, in Polish.
std::string InvalidityText(etcs::TInvalidity invalidity);

// The names a person reads: "P", "G", "pasażerski", "towarowy".
std::string PositionName(etcs::TBrakePosition position);
std::string CategoryName(etcs::TTrainCategory category);

// The comparison for a person to read, as `tebus-cli etcs` prints it and the window's "ETCS…"
// shows it, numbers with the decimal mark of the moment; each line ends in '\n'.
std::string EtcsTableText(const TEtcsComparison& comparison);

}  // namespace tebus::analysis
