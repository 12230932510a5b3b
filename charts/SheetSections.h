#pragma once

// The order and shape of the sheet's sections: the vehicle's inputs beside its brake force,
// the results of the run, their assessment and the chart.

#include "charts/CalculationSheet.h"
#include "charts/SheetPages.h"

namespace tebus::charts {

void LayOutSheet(SheetPages& pages, const TSheetContent& sheet);

}  // namespace tebus::charts
