#pragma once
// Drives the sheet for many timer ticks over a node whose reads and writes fail at random,
// with page switches, Read and Write presses and reopenings in between, and collects every
// broken rule:
//  - after a tick, a field holds a new text only when the read of its NV just succeeded;
//  - a Write sends nothing for a refused entry;
//  - each node interface obtained is released once, and the sheet leaves no timer behind.
// Which NV feeds which field is learnt first, from a run without faults.
#include "FaultyNode.h"
#include "SiteRecorder.h"

#include "bench/SheetDriver.h"

#include <map>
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

    void Learn();
    void LearnPage(Window& sheet, int tab);
    std::set<LONG> WrittenWith(Window& page, int acceptedField);
    void Session(int ticksWanted);
    void Act(HeadlessWindowSystem& system, Window& sheet, int& ticksLeft);
    void Tick(HeadlessWindowSystem& system, Window& sheet);
    void PressWrite(Window& sheet);
    void CheckSessionEnd();
    void Problem(const std::string& what);

    std::mt19937 m_random;
    FaultyNode m_node;
    SiteRecorder m_recorder;
    SheetDriver m_driver;
    std::map<int, PageMap> m_pages; // by tab
    std::vector<std::string> m_problems;
    int m_ticks = 0;
    int m_writePresses = 0;
    int m_sessions = 0;
    int m_textsChecked = 0;
    int m_failedTickReads = 0;
};
