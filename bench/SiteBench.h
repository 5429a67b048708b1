#pragma once
// The rows of a building of 1,000 rooms, commissioned from a site plan and given a profile, in
// the benchmark table.
#include "bench/BenchTable.h"

void AddSiteRows(BenchTable& table);
