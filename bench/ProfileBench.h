#pragma once
// The profile rows of the benchmark table.
#include "bench/BenchTable.h"

void AddProfileRows(BenchTable& table);
