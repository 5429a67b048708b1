#pragma once
// Drives the sheet for many timer ticks over a node whose reads and writes fail at random,
// with page switches, Read and Write presses and reopenings in between, and collects every
// broken rule:
//  - after a tick, a field holds a new text only when the read of its NV just succeeded;
//  - a Write sends nothing for a refused entry;
//  - each node interface obtained is released once, and the sheet leaves no timer behind.
// Which NV feeds which field is learnt first, from a run without faults.
#include "host/simulator/SimulatedNode.h"
#include "tests/support/SheetDriver.h"
#include "tests/support/TestNode.h"

#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

class FaultSoak {
public:
    explicit FaultSoak(unsigned seed);

    // Runs until ticks timer ticks have passed; returns the problems found.
    std::vector<std::string> Run(int ticks);

    int TicksDone() const { return m_ticks; }
    int WritePresses() const { return m_writePresses; }
    int Sessions() const { return m_sessions; }
    // Texts set on ticks, each checked against the read before it; reads that failed on ticks.
    int TextsChecked() const { return m_textsChecked; }
    int FailedTickReads() const { return m_failedTickReads; }

private:
    struct PageMap {
        std::map<int, LONG> shownNv;              // live field -> the NV it shows
        std::map<int, std::set<LONG>> writtenNvs; // editable field -> the NVs its entry writes
        std::set<LONG> writtenAlways;             // written however the fields read (flags)
    };

    // What the log holds since a position: the NVs written, and each text set with the read
    // made just before it since the position (null when there was none).
    struct Text {
        int field;
        const SheetEvent* lastRead;
    };
    std::vector<LONG> WritesSince(std::size_t mark) const;
    std::vector<Text> TextsSince(std::size_t mark) const;
    // Interfaces the site handed out, and releases made through them, over the whole run.
    int Obtained(SiteInterface iface) const;
    int Released(SiteInterface iface) const;

    std::optional<NodeAnswer> LinkFault(const NodeCall& call);
    void Learn();
    void LearnPage(Window& sheet, int tab);
    std::set<LONG> WrittenWith(Window& page, int acceptedField);
    void Session(int ticksWanted);
    void Act(Window& sheet, int& ticksLeft);
    void Tick(Window& sheet);
    void PressWrite(Window& sheet);
    void CheckSessionEnd();
    void Problem(const std::string& what);

    std::mt19937 m_random;
    double m_readFailure = 0.0;
    double m_writeFailure = 0.0;
    SimulatedNode m_room;
    TestNode m_node{m_room};
    SheetLog m_log;
    SheetDriver m_driver{m_node};
    std::map<int, PageMap> m_pages; // by tab
    std::vector<std::string> m_problems;
    int m_ticks = 0;
    int m_writePresses = 0;
    int m_sessions = 0;
    int m_textsChecked = 0;
    int m_failedTickReads = 0;
};
