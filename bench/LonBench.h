#pragma once
// The LON/IP rows of the benchmark table.
#include "bench/BenchTable.h"

void AddLonRows(BenchTable& table);
