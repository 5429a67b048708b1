#include "host/profile/NodeValues.h"

#include "interfaces/NodeCallResult.h"

#include <algorithm>
#include <array>

Expected<NodeValues> ReadNodeValues(Node& node, const std::vector<LONG>& nvs)
{
    constexpr LONG BufferLength = 32;
    NodeValues values;
    for (LONG nv : nvs) {
        std::array<BYTE, BufferLength> buffer{};
        LONG copied = 0;
        const LONG rc = node.Read(nv, buffer.data(), BufferLength, copied);
        if (rc != 0)
            return Unexpected{"reading NV " + std::to_string(nv) + " failed: " + NodeCallResult::WhyReadFailed(rc)};
        values[nv].assign(buffer.begin(), buffer.begin() + std::clamp<LONG>(copied, 0, BufferLength));
    }
    return values;
}
