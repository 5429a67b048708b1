/*
 * Turns a list of names into commissioned devices, one service pin at a time. Run holds the loop:
 * WaitForPin polls the client until a pin passes Refusal and Confirmation, Commission hands that
 * pin to a NodeCommissioner, and the returned Step decides whether Run moves on, waits again for
 * the same name or ends. Say, Fail and ShowCountdown share the countdown state, so that a message
 * does not land on a half-drawn countdown line. Names commissioned without the domain's key gather
 * in m_withoutKey, which Run reports at each of its exits.
 */
#include "host/network/ServicePinCommissioning.h"

#include "host/base/EscapingStreamBuffer.h"
#include "host/base/FoldedCase.h"
#include "host/base/UserText.h"
#include "host/network/NodeCommissioner.h"
#include "host/node/NodeName.h"
#include "host/profile/ApplySummary.h"

#include <algorithm>
#include <fstream>
#include <map>

namespace {

// Back to the start of the countdown's line, cleared.
constexpr std::string_view kLineAgain = "\r\033[K";

// Short enough that Ctrl-C and each second of the countdown are shown at once.
constexpr lon::Milliseconds kSlice{200};

// The carriage return is in the set because a file with CRLF line endings leaves one at the end of
// each line that getline returns. Text of blanks alone gives an empty string.
std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Rounds up, so the countdown shows 0 only when no time is left: 1001 ms gives 2, 1000 ms gives 1
// and 1 ms still gives 1.
long long SecondsLeft(lon::Milliseconds left) { return (left.count() + 999) / 1000; }

// "120 s", "1.5 s"
std::string SecondsText(lon::Milliseconds wait)
{
    std::string text = std::to_string(wait.count() / 1000);
    if (wait.count() % 1000 != 0) {
        // Adding 1000 keeps the leading zeros of the remainder: 1050 ms leaves 50, which becomes
        // "1050", then "050", then "05", and the result is "1.05 s". The remainder is not zero
        // here, so a digit other than 0 is there to stop the trimming.
        std::string fraction = std::to_string(1000 + wait.count() % 1000).substr(1);
        fraction.erase(fraction.find_last_not_of('0') + 1);
        text += "." + fraction;
    }
    return text + " s";
}

std::string PinText(const lon::HeardServicePin& pin)
{
    return "the service pin of " + lon::PlainHex(pin.identity.neuronId.bytes) + " (program ID " +
        pin.identity.programId.Text() + ", from " + pin.from.Text() + ")";
}

} // namespace

// The store and both streams are held by reference and must outlive this object.
ServicePinCommissioning::ServicePinCommissioning(NetworkStore& store, const HostLonAddress& host, Settings settings,
                                                 std::ostream& out, std::ostream& err, bool terminal)
    : m_store(store), m_host(host), m_settings(std::move(settings)), m_out(out), m_err(err), m_terminal(terminal)
{
}

Expected<std::vector<std::string>> ServicePinCommissioning::ReadNames(const std::string& path)
{
    std::vector<std::string> names;
    std::ifstream file(path);
    if (!file)
        return Unexpected{"cannot read the names file " + path + ": give a text file with one name a line."};
    std::map<std::string, int> lines; // a folded name and the line it is on
    int number = 0;
    for (std::string line; std::getline(file, line);) {
        // Counts skipped lines too, so that the number in a message matches what an editor shows.
        ++number;
        const std::string name = Trimmed(line);
        if (name.empty() || name.front() == '#')
            continue;
        if (const std::string why = NodeNameProblem(name); !why.empty())
            return Unexpected{"the names file " + path + ", line " + std::to_string(number) + ": " + why};
        // When the folded name is already there, emplace changes nothing and returns the existing
        // entry, so first->second is the earlier line and number the current one.
        const auto [first, added] = lines.emplace(FoldedCase(name), number);
        if (!added)
            return Unexpected{"the names file " + path + " names " + Quoted(name) + " twice (lines " +
                              std::to_string(first->second) + " and " + std::to_string(number) +
                              "): each device needs a name of its own. Change one of them."};
        names.push_back(name);
    }
    // The loop ends the same way at the end of the file and on a read error. Only bad() tells them
    // apart, and without it a partly read list would pass as complete.
    if (file.bad())
        return Unexpected{"cannot read the names file " + path + "."};
    if (names.empty())
        return Unexpected{"the names file " + path +
                          " holds no name: give one name a line, in the order the pins will be "
                          "pressed."};
    return names;
}

Expected<void> ServicePinCommissioning::NamesFree()
{
    std::vector<std::string> taken;
    for (const std::string& name : m_settings.names) {
        if (const std::string why = NodeNameProblem(name); !why.empty())
            return Unexpected{"cannot commission a device under that name: " + why + " Nothing was sent."};
        const std::optional<CommissionedNode> node = TRY(m_store.FindNode(name));
        // Taken names are collected rather than returned at once, so one message lists them all,
        // in the store's own spelling.
        if (node)
            taken.push_back(Quoted(node->name));
    }
    if (taken.empty())
        return {};
    std::string list;
    for (const std::string& name : taken)
        list += (list.empty() ? "" : ", ") + name;
    return Unexpected{
        "the network store " + m_store.Path() + " already holds " + list +
        ": give names of their own to the devices to commission, or 'zr3-host lon forget NAME' first. Nothing "
        "was sent."};
}

// next moves on after Done and Failed alone, so a failed name is used up while Again keeps it. If
// the second of three names fails, the third is still waited for, the summary says 2 of 3 and the
// result is 1.
int ServicePinCommissioning::Run(lon::LonClient& client, const lon::Clock& clock, const std::atomic<bool>& stop)
{
    const std::vector<std::string>& names = m_settings.names;
    std::size_t commissioned = 0;
    bool failed = false;
    for (std::size_t next = 0; next < names.size();) {
        WaitEnd end = WaitEnd::Heard;
        const auto taken = WaitForPin(client, clock, stop, names[next], end);
        if (end == WaitEnd::Stopped) {
            Fail("stopped while waiting for the service pin for " + Quoted(names[next]) + "; " +
                 std::to_string(commissioned) + " of " + std::to_string(names.size()) + " commissioned." +
                 NamesLeftText(next));
            SayKeyToPush();
            return 1;
        }
        if (end == WaitEnd::TimedOut) {
            Fail("no service pin for " + Quoted(names[next]) + " was heard within " + SecondsText(m_settings.wait) +
                 ". Check that the device is powered and on the network, press its service pin within the wait "
                 "(--seconds N waits longer), and run this again. " +
                 std::to_string(commissioned) + " of " + std::to_string(names.size()) + " commissioned." +
                 NamesLeftText(next));
            SayKeyToPush();
            return 1;
        }
        // taken holds a value here: WaitForPin returns nullopt only with Stopped or TimedOut, and
        // both have returned above.
        const Step step = Commission(client, clock, names[next], *taken);
        if (step == Step::End) {
            SayKeyToPush();
            return 1;
        }
        // The same name gets a new wait with a full deadline; the number of tries is not limited.
        if (step == Step::Again)
            continue;
        commissioned += step == Step::Done ? 1 : 0;
        failed = failed || step == Step::Failed;
        ++next;
    }
    if (names.size() > 1)
        Say("commissioned " + std::to_string(commissioned) + " of " + std::to_string(names.size()) + " names" +
            (failed ? "; the failures are above." : "."));
    SayKeyToPush();
    return failed ? 1 : 0;
}

std::optional<ServicePinCommissioning::TakenPin>
ServicePinCommissioning::WaitForPin(lon::LonClient& client, const lon::Clock& clock, const std::atomic<bool>& stop,
                                    const std::string& name, WaitEnd& end)
{
    lon::Milliseconds since = clock.Now();
    lon::Milliseconds deadline = since + m_settings.wait;
    if (!m_terminal)
        Say("waiting for a service pin for " + Quoted(name) + " (up to " + SecondsText(m_settings.wait) +
            "; Ctrl-C stops)");
    for (;;) {
        const lon::Milliseconds left = deadline - clock.Now();
        // A stop request wins over a deadline that has passed as well. Both are looked at before
        // each poll, so neither goes unnoticed for longer than one slice, unless a question is
        // open.
        end = stop ? WaitEnd::Stopped : left <= lon::Milliseconds{0} ? WaitEnd::TimedOut : WaitEnd::Heard;
        if (end != WaitEnd::Heard) {
            // Clears the countdown line, so that the caller's failure message starts on an empty
            // one.
            Say("");
            return std::nullopt;
        }
        ShowCountdown(name, left);
        // The smaller of the two keeps the last poll from running past the deadline: with 50 ms
        // left it waits 50 ms, not 200.
        auto pin = client.NextServicePin(std::min(left, kSlice));
        if (!pin)
            continue;
        if (const std::string refusal = Refusal(*pin, since, name); !refusal.empty()) {
            Say("heard " + PinText(*pin) + ", not taken: " + refusal);
            // A refused pin leaves the deadline as it was, so pins from other devices cannot
            // prolong the wait.
            continue;
        }
        const Answer answer = Confirmation(*pin, name);
        // NobodyAsked takes the pin too, but with confirmed false, which later makes Commission
        // list the name as lacking the key.
        if (answer != Answer::Declined)
            return TakenPin{*pin, answer == Answer::Confirmed};
        // Stop may have been set while the question was open. Going back to the top ends the wait
        // as Stopped, without announcing a new one.
        if (stop)
            continue;
        Say("not taken; waiting again for the service pin for " + Quoted(name) + ".");
        // The time spent on the question must not count against the new wait. Moving since as well
        // makes Refusal turn down pins heard while the question was open.
        since = clock.Now();
        deadline = since + m_settings.wait;
    }
}

// The first reason that applies is the one reported. What the pin itself tells is checked before
// the store is searched.
std::string ServicePinCommissioning::Refusal(const lon::HeardServicePin& pin, lon::Milliseconds since,
                                             const std::string& name)
{
    // A pin may have been heard while the previous device was being commissioned. Taking it now
    // would give this name to a device pressed for another.
    if (pin.heardAt < since)
        return "it was heard before the wait for " + Quoted(name) + " began; press the pin again.";
    if (m_settings.to && pin.from != *m_settings.to)
        return "it came from " + pin.from.Text() + ", not from " + m_settings.to->Text() + " (--to).";
    if (m_settings.confirmedId && pin.identity.neuronId != *m_settings.confirmedId)
        return "it is not " + lon::PlainHex(m_settings.confirmedId->bytes) + ", the device --yes names.";
    // A pin that carries no source, or a source without a domain, passes this check.
    if (pin.source && pin.source->domain && *pin.source->domain != m_host.domain)
        return "it belongs to the domain " + pin.source->domain->Text() + ", not to the host's.";
    if (!pin.FromUnconfiguredNode())
        return "the device is configured already ('zr3-host nodes' lists those this host commissioned).";
    if (const std::string kind = m_settings.kind(pin.identity.programId); !kind.empty())
        return kind;
    const auto found = m_store.FindNodeByNeuronId(pin.identity.neuronId);
    if (!found)
        return "the network store cannot be read: " + found.Error();
    const std::optional<CommissionedNode>& recorded = *found;
    // An unconfirmed record is turned down even when its name is the one waited for, because
    // finishing it is the work of a separate command.
    if (recorded && recorded->state == CommissionState::Unconfirmed)
        return "it is recorded as " + Quoted(recorded->name) +
            " with its commissioning unconfirmed; finish that with 'zr3-host lon commission " +
            lon::PlainHex(pin.identity.neuronId.bytes) + " --name " + Quoted(recorded->name) + "'.";
    if (recorded)
        return "it is recorded as " + Quoted(recorded->name) +
            " although it says it is unconfigured; if it was "
            "reset, 'zr3-host lon forget " +
            recorded->name + "' first.";
    return {};
}

ServicePinCommissioning::Answer ServicePinCommissioning::Confirmation(const lon::HeardServicePin& pin,
                                                                      const std::string& name)
{
    // No question is needed: Refusal has already turned down the pins of all other devices.
    if (m_settings.confirmedId)
        return Answer::Confirmed;
    if (!m_settings.ask)
        return Answer::NobodyAsked;
    // Ends the countdown line before the question is asked. It also resets the countdown state, so
    // the countdown is drawn again if the wait goes on.
    Say("");
    const bool yes = m_settings.ask("heard " + PinText(pin) + ". Is it the device you pressed for " + Quoted(name) +
                                    "?" + (m_host.key ? " It gets the domain's key." : "") + " [y/N] ");
    return yes ? Answer::Confirmed : Answer::Declined;
}

ServicePinCommissioning::Step ServicePinCommissioning::Commission(lon::LonClient& client, const lon::Clock& clock,
                                                                  const std::string& name, const TakenPin& taken)
{
    const lon::HeardServicePin& pin = taken.pin;
    // A new commissioner for each device, so that no pin or plan carries over from the one before.
    NodeCommissioner commissioner(m_store, m_host);
    commissioner.SetServicePin(pin.from, taken.confirmed);
    const NodeCommissioner::Request request{name, pin.identity.neuronId, m_settings.subnet, m_settings.node,
                                            m_settings.to};
    // A failed plan ends the whole run instead of moving on to the next name.
    if (const auto planned = commissioner.Plan(request); !planned) {
        Fail(planned.Error() + " Nothing was sent to " + lon::PlainHex(pin.identity.neuronId.bytes) + ".");
        return Step::End;
    }
    Say("commissioning " + PinText(pin) + " as " + Quoted(name));
    const auto outcome = commissioner.Commission(client, clock);
    for (const std::string& warning : outcome.warnings)
        m_err << "zr3-host: warning: " << warning << "\n";
    switch (outcome.result) {
    case NodeCommissioner::Result::Commissioned: break;
    // Counts as done, but returns before the key bookkeeping below, so such a name is not listed
    // as lacking the key.
    case NodeCommissioner::Result::AlreadyDone: Say(outcome.message); return Step::Done;
    case NodeCommissioner::Result::NotFound:
    case NodeCommissioner::Result::NotTaken:
        Fail(outcome.message + " Press its service pin again, or another device's, for " + Quoted(name) + ".");
        return Step::Again;
    case NodeCommissioner::Result::TwoAnswered:
    case NodeCommissioner::Result::Unconfirmed:
    case NodeCommissioner::Result::Failed: Fail(outcome.message); return Step::Failed;
    }
    const CommissionedNode& node = outcome.node;
    Say("commissioned " + Quoted(node.name) + ": Neuron ID " + lon::PlainHex(node.neuronId.bytes) + ", program ID " +
        node.programId.Text() + ", subnet " + std::to_string(node.subnet) + " node " + std::to_string(node.node) +
        " (" + outcome.ip.Text() + ")" + (m_host.key && !taken.confirmed ? ", without the domain's key" : ""));
    if (m_host.key && !taken.confirmed)
        m_withoutKey.push_back(node.name);
    return Step::Done;
}

void ServicePinCommissioning::ShowCountdown(const std::string& name, lon::Milliseconds left)
{
    // WaitForPin calls this about five times a second, but the line is redrawn only when the
    // rounded second changes. After Say has cleared it, it is drawn again even within the same
    // second.
    if (!m_terminal || (m_countdownShown && SecondsLeft(left) == m_shownSeconds))
        return;
    m_shownSeconds = SecondsLeft(left);
    WriteTerminalControl(m_out, kLineAgain);
    m_out << "waiting for a service pin for " << Quoted(name) << ": " << SecondsLeft(left) << " s (Ctrl-C stops)"
          << std::flush;
    m_countdownShown = true;
}

void ServicePinCommissioning::Say(const std::string& line)
{
    if (m_countdownShown)
        WriteTerminalControl(m_out, kLineAgain);
    // Reset even for an empty line, which prints nothing itself: Say("") is how the other methods
    // just clear the countdown.
    m_countdownShown = false;
    if (!line.empty())
        m_out << line << "\n";
    m_out << std::flush;
}

void ServicePinCommissioning::Fail(const std::string& message)
{
    // The countdown on m_out is cleared and flushed before m_err is written, since both may show
    // on the same terminal.
    Say("");
    Failure(m_err, message);
    m_err << std::flush;
}

// from is the index of the name being waited for, which counts as unused: with five names and from
// 2, three are left, starting at the third. It must be below the number of names, as it is inside
// Run's loop.
std::string ServicePinCommissioning::NamesLeftText(std::size_t from) const
{
    const std::size_t left = m_settings.names.size() - from;
    if (m_settings.names.size() == 1)
        return {};
    return " The " + std::to_string(left) + " name(s) from " + Quoted(m_settings.names[from]) +
        " on were not used: run again with a names file that starts there.";
}

void ServicePinCommissioning::SayKeyToPush()
{
    if (m_withoutKey.empty())
        return;
    std::string command = "zr3-host lon key push";
    // The command is meant to be pasted into a shell, where a bare name such as Room 1 would be
    // read as two arguments.
    for (const std::string& name : m_withoutKey)
        command.append(" ").append(ShellWord(name));
    const bool one = m_withoutKey.size() == 1;
    Say(std::string(one ? "It was" : std::to_string(m_withoutKey.size()) + " of them were") +
        " given no domain key: nobody confirmed that " + (one ? "it is the device" : "they are the devices") +
        " pressed (a terminal asks; --yes NEURON_ID confirms one in a script). Check " + (one ? "it" : "each") +
        " ('zr3-host wink NAME' makes it show itself), then give the key: " + command);
}
