#include "core/TraceObserver.h"

#include <ostream>

namespace tebus {

void TraceObserver::Line(const std::string& line) {
  if (out_ != nullptr) *out_ << line << '\n';
}

void TraceObserver::BeginRun() {
  Line("BeginRun");
}
void TraceObserver::ResetTestProgress(int maximum) {
  Line("ResetTestProgress " + std::to_string(maximum));
}
void TraceObserver::ClearResultList() {
  Line("ClearResultList");
}
void TraceObserver::SetTestProgress(int position) {
  Line("SetTestProgress " + std::to_string(position));
}
void TraceObserver::ShowStatusLine(const std::string& text) {
  Line("ShowStatusLine " + text);
}
void TraceObserver::ShowGauges(int pipe, int cylinder) {
  Line("ShowGauges " + std::to_string(pipe) + " " + std::to_string(cylinder));
}
void TraceObserver::ShowIntensity(const std::string& text) {
  Line("ShowIntensity " + text);
}
void TraceObserver::AddResultRow(const std::string& text) {
  Line("AddResultRow " + text);
}
void TraceObserver::SetOverallProgress(int position) {
  Line("SetOverallProgress " + std::to_string(position));
}
void TraceObserver::EndRun() {
  Line("EndRun");
}

}  // namespace tebus
