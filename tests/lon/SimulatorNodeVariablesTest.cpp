// The simulated room controller keeps its own NV table; it must be the device the plug-in
// describes: the same NVs, directions and lengths.
#include "host/simulator/SimulatedLonNode.h"
#include "host/simulator/SimulatedNode.h"
#include "interfaces/NodeVariablesExport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

TEST(SimulatorNodeVariables, AreTheNvsThePlugInDescribes)
{
    void* module = dlopen(ZR3_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    const auto describe = reinterpret_cast<Zr3GetNodeVariablesFunction>(dlsym(module, ZR3_NODE_VARIABLES_EXPORT));
    ASSERT_NE(describe, nullptr);
    const Zr3NodeVariables* nvs = describe(ZR3_NODE_VARIABLES_VERSION);
    ASSERT_NE(nvs, nullptr);

    EXPECT_EQ(nvs->programId, SimulatedNode::ProgramIdText());
    ASSERT_EQ(nvs->count, SimulatedNode::kNvCount);
    for (int i = 0; i < nvs->count; ++i) {
        const Zr3NodeVariable& nv = nvs->nvs[i];
        EXPECT_EQ(SimulatedNode::DefaultSize(i), static_cast<std::size_t>(nv.length)) << nv.name;
        EXPECT_EQ(lon::SimulatedLonNode::IsOutput(i), nv.direction == ZR3_NV_OUTPUT) << nv.name;
    }
    dlclose(module);
}

} // namespace
