#pragma once

// What a run will cost, judged before it starts: a speed series beyond the run's bound of tests
// is refused before its first test instead of after minutes of work, and a time history that
// would fill gigabytes is refused unless asked for.

#include <string>

#include "cli/CommandLine.h"
#include "core/BrakingRun.h"

namespace tebus::cli {

constexpr long long kMostHistoryBytes = 1LL << 30;

// Raises the run's own ESeriesTooLong when the run of `fields` would raise it after its
// `options.maxTestsPerSeries` tests. A test speed that is no number is left to the run.
void RefuseOverlongSeries(TParameterFields& fields, const TRunOptions& options = {});

// The bytes the --history file of a run of `tests` tests will take, a sample every
// `sampleMilliseconds`: every test from its initial speed (km/h) is taken to last kLeadSeconds
// plus its speed over kEstimatedDeceleration, at most the run's step bound.
long long EstimatedHistoryBytes(long long sampleMilliseconds, Ext testSpeed, bool sweep,
                                long long tests, const TRunOptions& options = {});

// "2.1 GiB", "214 MiB", "12 KiB".
std::string BytesText(long long bytes);

// Raises UsageError when the history the request asks for would exceed kMostHistoryBytes or the
// space free on its disk, with the estimate and the --sample-ms that brings it within bounds;
// --force-large, no history, a history to a device or a test speed that is no number let it
// pass.
void RefuseHugeHistory(const Request& request, TParameterFields& fields);

}  // namespace tebus::cli
