#pragma once
// The simulated room controller behind a link that drops reads, writes and name reads at
// random: each fails with its probability, drawn from a seeded generator. A failed read
// leaves the buffer alone; a failed write stores nothing.
#include "host/SimulatedNode.h"

#include <random>

class FaultyNode final : public Node {
public:
    static constexpr LONG kLinkFailure = 7;

    FaultyNode(std::mt19937& random, double readFailure, double writeFailure);

    LONG Read(LONG nv, BYTE* buffer, LONG length, LONG& copied) override;
    LONG Write(LONG nv, const BYTE* data, LONG count) override;
    LONG ReadName(BYTE* buffer, LONG length, LONG& copied) override;

    void SetFaults(double readFailure, double writeFailure);
    SimulatedNode& Room() { return m_room; }

private:
    bool Fails(double probability);

    std::mt19937& m_random;
    double m_readFailure;
    double m_writeFailure;
    SimulatedNode m_room;
};
