#pragma once
// Commissions devices as their service pins are pressed: for each name in turn it waits, with a
// countdown, for the next service-pin message of an unconfigured device of a kind it takes,
// then commissions that device under the name through NodeCommissioner, exactly as a commission
// by Neuron ID does. A pin of a configured device, of another domain, of another kind or of a
// device the store already holds is said to be heard, and not taken.
#include "host/base/Expected.h"
#include "host/lon/Clock.h"
#include "host/lon/LonClient.h"
#include "host/lon/NetworkRecords.h"
#include "host/lon/NetworkStore.h"

#include <atomic>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

class ServicePinCommissioning {
public:
    // Why devices of the program ID are not taken; empty when they are.
    using KindCheck = std::function<std::string(const lon::ProgramId&)>;

    struct Settings {
        std::vector<std::string> names; // one device each, in this order
        std::optional<int> subnet;
        std::optional<int> node;
        std::optional<lon::Ipv4> to;
        lon::Milliseconds wait{120 * 1000}; // for each pin
        KindCheck kind;
    };

    // out gets the countdown and what happens; err the failures. On a terminal the countdown is
    // one line redrawn in place each second; else one line when the wait starts.
    ServicePinCommissioning(NetworkStore& store, const HostLonAddress& host, Settings settings, std::ostream& out,
                            std::ostream& err, bool terminal);

    // The names of a names file: one a line, blanks around them dropped, blank lines and lines
    // starting with # skipped. Fails with a message for a file that cannot be read, holds no
    // name, holds one twice or one that no node may have (NodeNameProblem).
    static Expected<std::vector<std::string>> ReadNames(const std::string& path);
    // Fails with a message for a name that no node may have, else naming every name the store
    // already holds.
    Expected<void> NamesFree();

    // 0 when every name was commissioned, 1 when a commission failed, the wait ended without a
    // pin or stop was set while waiting (a commission under way always finishes first).
    int Run(lon::LonClient& client, const lon::Clock& clock, const std::atomic<bool>& stop);

private:
    enum class WaitEnd { Heard, TimedOut, Stopped };
    enum class Step { Done, Again, Failed, End };

    std::optional<lon::HeardServicePin> WaitForPin(lon::LonClient& client, const lon::Clock& clock,
                                                   const std::atomic<bool>& stop, const std::string& name,
                                                   WaitEnd& end);
    // Why the pin is not taken; empty when it is.
    std::string Refusal(const lon::HeardServicePin& pin);
    Step Commission(lon::LonClient& client, const lon::Clock& clock, const std::string& name,
                    const lon::HeardServicePin& pin);
    void ShowCountdown(const std::string& name, lon::Milliseconds left);
    // A line of its own: on a terminal, the countdown line is cleared first.
    void Say(const std::string& line);
    void Fail(const std::string& message);
    std::string NamesLeftText(std::size_t from) const;

    NetworkStore& m_store;
    HostLonAddress m_host;
    Settings m_settings;
    std::ostream& m_out;
    std::ostream& m_err;
    bool m_terminal;
    bool m_countdownShown = false;
    long long m_shownSeconds = -1;
};
