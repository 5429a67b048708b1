#pragma once
// The bytes each configuration field was last set from: what the node held when the field's
// text was made from them. A field the user has not touched since sends these bytes back, so
// that what the display rounds (tenths shown in whole seconds, half percents, the invalid
// time FFFF) is not changed by a "Write". Also why a field's last read failed, so that a field
// that no read ever set can say why it is empty.
#include "platform/com/WinTypes.h"

#include <array>
#include <map>
#include <optional>

class FieldReads {
public:
    // The most bytes a field writes.
    static constexpr LONG MaxFieldBytes = 2;
    using FieldBytes = std::array<BYTE, MaxFieldBytes>;

    // The field now shows the value of nv that starts at value (MaxFieldBytes bytes).
    void Remember(int controlId, LONG nv, const BYTE* value);
    // The bytes of nv that the field was last set from; null when no read of nv set it.
    const FieldBytes* Find(int controlId, LONG nv) const;

    // A read for the field failed with rc; the bytes it was last set from stay.
    void RememberFailure(int controlId, LONG rc);
    // The result of the field's read that failed since the last one that set it; none when
    // none failed.
    std::optional<LONG> LastFailure(int controlId) const;

private:
    struct Read {
        LONG nv;
        FieldBytes bytes;
    };
    std::map<int, Read> m_reads;
    std::map<int, LONG> m_failures;
};
