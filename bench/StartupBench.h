#pragma once
// The rows of zr3-host's start in the benchmark table.
#include "bench/BenchTable.h"

void AddStartupRows(BenchTable& table);
