#pragma once
// Resource ids of the module. The control ids inside each dialog are named in the dialog's own
// header (res/...Ids.h).

// About box, user type name, toolbox bitmap and About icon.
inline constexpr int IDD_ABOUTBOX_ZR3_6A = 1;
inline constexpr int IDS_ZR3_6A = 1;
inline constexpr int IDB_ZR3_6A = 1;
inline constexpr int IDI_ABOUTDLL = 1;

// Property pages: each page's dialog template and its caption string share one id.
inline constexpr int IDD_PROPPAGE_ZR3_6A = 200; // Node information
inline constexpr int IDD_PROPPAGE2 = 201;       // Movementdetector
inline constexpr int IDD_PROPPAGE3 = 202;       // Lux
inline constexpr int IDD_PROPPAGE4 = 203;       // Zone 1
inline constexpr int IDD_PROPPAGE5 = 204;       // Zone 2
inline constexpr int IDD_PROPPAGE6 = 205;       // Common
inline constexpr int IDD_PROPPAGE7 = 206;       // Manual control

inline constexpr int IDS_PROPPAGE_ZR3_6A = 200;
inline constexpr int IDS_PROPPAGE2 = 201;
inline constexpr int IDS_PROPPAGE3 = 202;
inline constexpr int IDS_PROPPAGE4 = 203;
inline constexpr int IDS_PROPPAGE5 = 204;
inline constexpr int IDS_PROPPAGE6 = 205;
inline constexpr int IDS_PROPPAGE7 = 206;
