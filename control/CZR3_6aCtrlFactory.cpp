#include "control/CZR3_6aCtrlFactory.h"

#include "control/CZR3_6aCtrl.h"
#include "res/Identifiers.h"

CZR3_6aCtrlFactory::CZR3_6aCtrlFactory()
    : COleObjectFactoryEx(AfxGetStaticModuleState(), CLSID_ZR3_6a, &CZR3_6aCtrl::CreateObject, FALSE, ZR3_6aProgID)
{
}

BOOL CZR3_6aCtrlFactory::UpdateRegistry(BOOL) { return FALSE; }

static CZR3_6aCtrlFactory s_factory;
