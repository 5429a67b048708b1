#pragma once
class CWnd;

// Carries a dialog through DoDataExchange. Only control binding is supported.
class CDataExchange {
public:
    CDataExchange(CWnd* dialog, bool saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}

    CWnd* m_pDlgWnd;
    bool m_bSaveAndValidate;
};

// Binds control to the dialog's child window id. A template without that id is a
// programming error: it is reported on stderr and the program stops.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
