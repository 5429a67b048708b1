#pragma once
#include "platform/com/COleObjectFactory.h"

// The control's class factory, with the control's registration.
class CZR3_6aCtrlFactory : public COleObjectFactoryEx {
public:
    CZR3_6aCtrlFactory();

    BOOL UpdateRegistry(BOOL bRegister) override;
};
