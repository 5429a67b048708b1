#pragma once
// A node whose every answer comes from the fuzzer's input: the result code, how many bytes
// it claims to have copied and the bytes themselves, for each read and each name read.
// Writes are taken or refused as the input says. When the input runs out, reads fail.
#include "host/Node.h"

#include <fuzzer/FuzzedDataProvider.h>

class FuzzNode final : public Node {
public:
    explicit FuzzNode(FuzzedDataProvider& input) : m_input(input) {}

    LONG Read(LONG nv, BYTE* buffer, LONG length, LONG& copied) override;
    LONG Write(LONG nv, const BYTE* data, LONG count) override;
    LONG ReadName(BYTE* buffer, LONG length, LONG& copied) override;

private:
    LONG Answer(BYTE* buffer, LONG length, LONG& copied);

    FuzzedDataProvider& m_input;
};
