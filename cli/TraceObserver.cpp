#include "TraceObserver.h"

namespace tebus::cli {

void TraceObserver::BeginRun() {
  out_ << "BeginRun\n";
}
void TraceObserver::ResetTestProgress(int maximum) {
  out_ << "ResetTestProgress " << maximum << '\n';
}
void TraceObserver::ClearResultList() {
  out_ << "ClearResultList\n";
}
void TraceObserver::SetTestProgress(int position) {
  out_ << "SetTestProgress " << position << '\n';
}
void TraceObserver::ShowStatusLine(const std::string& text) {
  out_ << "ShowStatusLine " << text << '\n';
}
void TraceObserver::ShowGauges(int pipe, int cylinder) {
  out_ << "ShowGauges " << pipe << ' ' << cylinder << '\n';
}
void TraceObserver::ShowIntensity(const std::string& text) {
  out_ << "ShowIntensity " << text << '\n';
}
void TraceObserver::AddResultRow(const std::string& text) {
  out_ << "AddResultRow " << text << '\n';
}
void TraceObserver::SetOverallProgress(int position) {
  out_ << "SetOverallProgress " << position << '\n';
}
void TraceObserver::EndRun() {
  out_ << "EndRun\n";
}

}  // namespace tebus::cli
