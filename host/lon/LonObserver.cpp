/*
 * Maps each event kind to a fixed string literal, which callers need not free.
 */
#include "host/lon/LonObserver.h"

namespace lon {

const char* KindName(LonEvent::Kind kind)
{
    switch (kind) {
    case LonEvent::Kind::Transaction: return "transaction";
    case LonEvent::Kind::Retry: return "retry";
    case LonEvent::Kind::Completed: return "completed";
    case LonEvent::Kind::Timeout: return "timeout";
    case LonEvent::Kind::Refused: return "refused";
    case LonEvent::Kind::BackOff: return "back-off";
    case LonEvent::Kind::Dropped: return "dropped";
    case LonEvent::Kind::Challenged: return "challenged";
    }
    // Reached only by a value outside the enum; without a default label, compilers can warn about
    // an unhandled kind.
    return "unknown";
}

} // namespace lon
