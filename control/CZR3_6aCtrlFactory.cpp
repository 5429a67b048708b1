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

// A plug-in whose Node key is missing cannot be found for its node, so a failure there fails
// the registration of the class.
BOOL CZR3_6aCtrlFactory::UpdateRegistry(BOOL bRegister)
{
    g_NodeKeys[0].value = ZR3ProgramIdText;
    if (!bRegister) {
        UnregisterNodeKey(GetClassID(), "Node");
        return AfxOleUnregisterClass(GetClassID(), GetProgID());
    }
    if (!RegisterNodeKey(GetClassID(), "Node"))
        return FALSE;
    return AfxOleRegisterControlClass(nullptr, GetClassID(), GetProgID(), IDS_ZR3_6A, IDB_ZR3_6A,
                                      afxRegApartmentThreading, CZR3_6aCtrl::MiscStatus, LIBID_ZR3_6aLib,
                                      ZR3_6aLibMajorVersion, ZR3_6aLibMinorVersion);
}

static CZR3_6aCtrlFactory s_factory;
