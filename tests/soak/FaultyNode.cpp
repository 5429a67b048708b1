#include "FaultyNode.h"

FaultyNode::FaultyNode(std::mt19937& random, double readFailure, double writeFailure)
    : m_random(random), m_readFailure(readFailure), m_writeFailure(writeFailure)
{
}

LONG FaultyNode::Read(LONG nv, BYTE* buffer, LONG length, LONG& copied)
{
    return Fails(m_readFailure) ? kLinkFailure : m_room.Read(nv, buffer, length, copied);
}

LONG FaultyNode::Write(LONG nv, const BYTE* data, LONG count)
{
    return Fails(m_writeFailure) ? kLinkFailure : m_room.Write(nv, data, count);
}

LONG FaultyNode::ReadName(BYTE* buffer, LONG length, LONG& copied)
{
    return Fails(m_readFailure) ? kLinkFailure : m_room.ReadName(buffer, length, copied);
}

void FaultyNode::SetFaults(double readFailure, double writeFailure)
{
    m_readFailure = readFailure;
    m_writeFailure = writeFailure;
}

bool FaultyNode::Fails(double probability) { return std::bernoulli_distribution(probability)(m_random); }
