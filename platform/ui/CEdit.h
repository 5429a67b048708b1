#pragma once
#include "platform/ui/CWnd.h"

// An edit control; its text is the window text.
class CEdit : public CWnd {};
