#pragma once
// Records what one timer tick does at the host's boundary: the NV reads the plug-in makes
// through the client site and the field texts it sets after each.
#include "host/hosting/ClientSiteObserver.h"
#include "platform/ui/HeadlessWindowSystem.h"

#include <string>
#include <vector>

struct RecordedText {
    int field;
    std::string text;
};

struct RecordedRead {
    LONG nv;
    LONG length;
    LONG rc;
    std::vector<BYTE> data;
    std::vector<RecordedText> texts; // set after this read and before the next
};

class TickRecorder final : public ClientSiteObserver, public HeadlessObserver {
public:
    void OnReadNV(LONG nv, LONG length, LONG rc, const std::vector<BYTE>& data) override;
    void OnText(Window& window) override;

    const std::vector<RecordedRead>& Reads() const { return m_reads; }
    // Texts set before the first read.
    int UnattributedTexts() const { return m_unattributedTexts; }

private:
    std::vector<RecordedRead> m_reads;
    int m_unattributedTexts = 0;
};
