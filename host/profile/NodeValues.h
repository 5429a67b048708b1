#pragma once
// The values of some of a node's NVs, read in one go.
#include "host/node/Node.h"
#include "platform/base/Expected.h"

#include <map>
#include <string>
#include <vector>

using NodeValues = std::map<LONG, std::vector<BYTE>>;

// Reads each NV once, in order, with a buffer of 32 bytes. Fails at the first read that fails,
// with a message naming the NV.
Expected<NodeValues> ReadNodeValues(Node& node, const std::vector<LONG>& nvs);
