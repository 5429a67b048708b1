#pragma once
// Opens the plug-in's sheet headless on a node, through the host's client site, and runs
// steps inside the sheet's modal loop: one step per event the loop asks for. The plug-in is
// linked into the binary; the driver installs its window system for its lifetime.
#include "host/ClientSite.h"
#include "platform/ui/HeadlessWindowSystem.h"

#include <functional>
#include <string>
#include <vector>

class SheetDriver final : public ModalEventSource {
public:
    using Step = std::function<void(HeadlessWindowSystem& system, Window& sheet)>;

    explicit SheetDriver(Node& node);
    ~SheetDriver() override;
    SheetDriver(const SheetDriver&) = delete;
    SheetDriver& operator=(const SheetDriver&) = delete;

    // Invokes the properties verb; the steps run in order inside the sheet. When they are
    // done and the sheet is still open, it is closed as by the window's close button.
    void Run(const std::vector<Step>& steps);

    HeadlessWindowSystem& System() { return m_system; }
    ClientSite& Site() { return m_site; }

    static Step SelectTab(const std::string& caption);
    static Step PressExit();

    bool NextEvent(HeadlessWindowSystem& system, Window& modal) override;

private:
    HeadlessWindowSystem m_system;
    ClientSite m_site;
    IOleObject* m_control = nullptr;
    const std::vector<Step>* m_steps = nullptr;
    std::size_t m_next = 0;
};
