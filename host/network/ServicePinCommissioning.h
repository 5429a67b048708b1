#pragma once
// Commissions devices as their service pins are pressed: for each name in turn it waits, with a
// countdown, for the next service-pin message of an unconfigured device of a kind it takes,
// then commissions that device under the name through NodeCommissioner, which must find it
// answering from the IP the pin came from, and from no other. A pin of a configured device, of
// another domain, of another kind, of a device the store already holds, from another IP than
// --to, or heard before the wait for the name began is said to be heard, and not taken.
//
// Anyone on the network can send a service pin, and Update domain carries the key in clear, so
// the key goes only to a device the technician confirmed: the one the script names, or one the
// technician says yes to when asked. Nobody to ask (and none named), the device is commissioned
// without the key, and the user is told to push it once the device is checked; a no leaves the
// device alone and the wait begins anew.
#include "host/lon/Clock.h"
#include "host/lon/LonClient.h"
#include "host/lon/NetworkRecords.h"
#include "host/lon/NetworkStore.h"
#include "platform/base/Expected.h"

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

    // Asks the question, true for a yes.
    using Ask = std::function<bool(const std::string& question)>;

    struct Settings {
        std::vector<std::string> names; // one device each, in this order
        std::optional<int> subnet;
        std::optional<int> node;
        std::optional<lon::Ipv4> to;        // only pins from there are taken
        lon::Milliseconds wait{120 * 1000}; // for each pin
        KindCheck kind;
        // The device a script confirms: only its pin is taken, and it gets the key.
        std::optional<lon::NeuronId> confirmedId;
        // Asks the technician whether a pin heard is of the device pressed; null when nobody can
        // be asked.
        Ask ask;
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

    enum class Answer { Confirmed, NobodyAsked, Declined };
    struct TakenPin {
        lon::HeardServicePin pin;
        bool confirmed = false;
    };

    std::optional<TakenPin> WaitForPin(lon::LonClient& client, const lon::Clock& clock, const std::atomic<bool>& stop,
                                       const std::string& name, WaitEnd& end);
    // Why the pin is not taken; empty when it is. since: when the wait for the name began.
    std::string Refusal(const lon::HeardServicePin& pin, lon::Milliseconds since, const std::string& name);
    Answer Confirmation(const lon::HeardServicePin& pin, const std::string& name);
    Step Commission(lon::LonClient& client, const lon::Clock& clock, const std::string& name, const TakenPin& taken);
    void ShowCountdown(const std::string& name, lon::Milliseconds left);
    // A line of its own: on a terminal, the countdown line is cleared first.
    void Say(const std::string& line);
    void Fail(const std::string& message);
    std::string NamesLeftText(std::size_t from) const;
    // The names commissioned without the key, and the command that gives it to them.
    void SayKeyToPush();

    NetworkStore& m_store;
    HostLonAddress m_host;
    Settings m_settings;
    std::ostream& m_out;
    std::ostream& m_err;
    bool m_terminal;
    bool m_countdownShown = false;
    long long m_shownSeconds = -1;
    std::vector<std::string> m_withoutKey; // commissioned without the key it holds
};
