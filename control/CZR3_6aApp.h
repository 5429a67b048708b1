#pragma once
#include "platform/ui/CWinApp.h"

// The module object.
class CZR3_6aApp : public COleControlModule {
public:
    CZR3_6aApp();

    BOOL InitInstance() override;
    int ExitInstance() override;
};

extern CZR3_6aApp theApp;
