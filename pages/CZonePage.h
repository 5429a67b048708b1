#pragma once
#include "pages/CDevicePage.h"
#include "pages/ZoneLayout.h"

#include <string>

// What the "Zone 1" and "Zone 2" pages do alike: live values refreshed every 2 s while shown,
// configuration values read and written, and the zone's automatic switch-on flags kept in
// the NV that both zones share. Each page brings its layout, its controls and its message map.
class CZonePage : public CDevicePage {
public:
    CZonePage(UINT templateId, UINT captionId, const ZoneLayout& layout);

protected:
    void ReadLiveValues() override;
    void ReadConfigValues() override;
    // "Write": the fields and the flags, one report, then the read-back.
    void WriteConfigValues();

private:
    void ShowFlags(NvBuffer& buffer);
    // Changes only this zone's bits of byte 1; byte 0 and the other bits go back as read.
    void WriteFlags();
    // The same line for each of the zone's check boxes.
    void ReportOnFlags(const std::string& what);

    const ZoneLayout& m_layout;
};
