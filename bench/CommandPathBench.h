#pragma once
// The row of an NV fetch made as the commands make it, through the connection they open.
#include "bench/BenchTable.h"

void AddCommandPathRows(BenchTable& table);
