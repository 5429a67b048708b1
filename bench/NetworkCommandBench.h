#pragma once
// The rows of zr3-host's network commands in the benchmark table.
#include "bench/BenchTable.h"

void AddNetworkCommandRows(BenchTable& table);
