#include "control/CZR3_6aCtrlFactory.h"

#include "control/CZR3_6aCtrl.h"
#include "control/NodeKeys.h"
#include "platform/registry/ControlRegistration.h"
#include "res/Identifiers.h"
#include "res/Resource.h"

CZR3_6aCtrlFactory::CZR3_6aCtrlFactory()
    : COleObjectFactoryEx(AfxGetStaticModuleState(), CLSID_ZR3_6a, &CZR3_6aCtrl::CreateObject, FALSE, ZR3_6aProgID)
{
}

// The control class is registered whether or not the Node key could be written; a plug-in
// whose Node key is missing cannot be found for its node, so that failure still fails the
// registration, and a host that registers in one transaction then keeps none of it.
BOOL CZR3_6aCtrlFactory::UpdateRegistry(BOOL bRegister)
{
    g_NodeKeys[0].value = ZR3ProgramIdText;
    if (!bRegister) {
        UnregisterNodeKey(GetClassID(), "Node");
        return AfxOleUnregisterClass(GetClassID(), GetProgID());
    }
    const BOOL nodeKeyWritten = RegisterNodeKey(GetClassID(), "Node");
    const BOOL classRegistered = AfxOleRegisterControlClass(
        nullptr, GetClassID(), GetProgID(), IDS_ZR3_6A, IDB_ZR3_6A, afxRegApartmentThreading, CZR3_6aCtrl::MiscStatus,
        LIBID_ZR3_6aLib, ZR3_6aLibMajorVersion, ZR3_6aLibMinorVersion);
    return nodeKeyWritten && classRegistered;
}

static CZR3_6aCtrlFactory s_factory;
