#pragma once
// The simulator's rows of the benchmark table.
#include "bench/BenchTable.h"

void AddSimulatorRows(BenchTable& table);
