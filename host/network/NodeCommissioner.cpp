/*
 * Commissions one node in two phases: Plan settles its name and address with the store alone, and
 * Commission then deals with the device. Plan fills m_node and m_address, which the later steps
 * read, so it must have succeeded before Commission is called. Commission looks for the device,
 * reserves its record, sends the two steps and polls the new address until the node answers or the
 * window ends. Store trouble comes back from Plan as an error, and from Commission as an Outcome
 * with a message.
 */
#include "host/network/NodeCommissioner.h"

#include "host/base/UserText.h"
#include "host/node/NodeName.h"

namespace {

using lon::LonResult;

// True for any result that shows a device replied, a refusal included. Verified stops polling on
// such a reply, and Confirmed warns when a step got one that was not Ok.
bool Answered(LonResult result)
{
    return result != LonResult::NoAnswer && result != LonResult::NotSent && result != LonResult::OwnerGone;
}

std::string StepText(const std::optional<LonResult>& result) { return result ? lon::ResultText(*result) : "not sent"; }

} // namespace

NodeCommissioner::NodeCommissioner(NetworkStore& store, const HostLonAddress& host) : m_store(store), m_host(host) {}

Expected<void> NodeCommissioner::Plan(const Request& request)
{
    m_request = request;
    // Drops what an earlier plan left, so that one object can plan again. What SetClaimed and
    // SetServicePin stored is not touched, so they may be called before Plan.
    m_node = CommissionedNode{};
    m_node.name = request.name;
    m_node.neuronId = request.neuronId;
    m_kept.reset();
    m_recorded.reset();
    m_freeChoice = false;
    m_addressNote.clear();
    const std::optional<CommissionedNode> recorded = TRY(m_store.FindNodeByNeuronId(request.neuronId));
    // After this choice at most one of m_recorded and m_kept is set: a commissioned record goes to
    // PlanRecorded, and any other record is kept to be finished at its address.
    if (recorded && recorded->state == CommissionState::Commissioned)
        return PlanRecorded(*recorded);
    m_kept = recorded;
    if (auto chosen = ChooseAddress(); !chosen)
        return chosen;
    const auto checked = m_store.CheckNewNode(m_node);
    // The store's error kind travels with the longer message, so a caller can still tell one kind
    // of failure from another.
    if (!checked)
        return Unexpected{"cannot commission " + Quoted(m_node.name) + ": " + checked.Error(), checked.Kind()};
    return DeriveAddress();
}

// A node recorded as commissioned keeps its name and address: a request for either of them
// otherwise is refused.
Expected<void> NodeCommissioner::PlanRecorded(const CommissionedNode& recorded)
{
    // Set before the request is compared, so RecordedAsCommissioned() is true even when the plan
    // is refused below. The plan command relies on that to leave such a row out of discovery.
    m_recorded = recorded;
    // What the request leaves out matches anything. For a node recorded at 3/10, a request for
    // subnet 3 alone agrees, while one for node 11 is refused.
    const bool sameAddress = (!m_request.subnet || *m_request.subnet == recorded.subnet) &&
        (!m_request.node || *m_request.node == recorded.node);
    if (!SameNodeName(m_request.name, recorded.name) || !sameAddress)
        return Unexpected{"cannot commission " + Quoted(m_node.name) + ": the node " + NeuronIdText() +
                          " is commissioned as " + Quoted(recorded.name) + " at " +
                          AddressText(recorded.subnet, recorded.node) +
                          "; give that name and address, or, once the device is reset, 'zr3-host lon forget " +
                          recorded.name + "' first."};
    // From here the record supplies everything, its program ID included, and the store's check for
    // new nodes is not made.
    m_node = recorded;
    return DeriveAddress();
}

// The given address; for what is not given, the address kept for the node, else the host's
// subnet and its next free node number.
Expected<void> NodeCommissioner::ChooseAddress()
{
    // Only the address is compared here. The name asked for stays in m_node and is left to the
    // store's check in Plan.
    if (m_kept) {
        if ((m_request.subnet && *m_request.subnet != m_kept->subnet) ||
            (m_request.node && *m_request.node != m_kept->node))
            return Unexpected{
                "cannot commission " + Quoted(m_node.name) + ": the node " + NeuronIdText() + " is recorded as " +
                Quoted(m_kept->name) + " at " + AddressText(m_kept->subnet, m_kept->node) +
                " with its commissioning unconfirmed, and may hold that address. Commission it again without "
                "--subnet and --node to finish it there, or, once the device is reset, 'zr3-host lon forget " +
                m_kept->name + "' first."};
        m_node.subnet = m_kept->subnet;
        m_node.node = m_kept->node;
        return {};
    }
    m_node.subnet = m_request.subnet.value_or(m_host.subnet);
    // A given node number is taken as it is; CheckNewNode judges it afterwards. m_freeChoice stays
    // false, so Reserve will not move the node elsewhere.
    if (m_request.node) {
        m_node.node = *m_request.node;
        return {};
    }
    // Without --subnet, a full subnet hands on to the next one with room.
    const auto free = m_store.NextFreeAddress(m_node.subnet, LastSubnet(), Claimed());
    if (!free)
        return free.Failure();
    // Node 0 means that the search worked but found no room, as distinct from the store failure
    // handled above.
    if (free->node == 0)
        return Unexpected{m_request.subnet
                              ? "subnet " + std::to_string(m_node.subnet) +
                                  " has no free node number; give another with --subnet S."
                              : "subnets " + std::to_string(m_node.subnet) + " to " + std::to_string(kLastSubnet) +
                                  " have no free node number; give a lower subnet with --subnet S."};
    // If the host's subnet is 170 and full, the search may return subnet 171. The move is noted
    // for the user here, before m_node.subnet is overwritten and the old number is lost.
    if (free->subnet != m_node.subnet)
        m_addressNote = "subnet " + std::to_string(m_node.subnet) + " is full; " + Quoted(m_node.name) +
            " goes to subnet " + std::to_string(free->subnet) + ".";
    m_node.subnet = free->subnet;
    m_node.node = free->node;
    // Lets Reserve pick another address if this one has been taken by the time the node is
    // recorded.
    m_freeChoice = true;
    return {};
}

// Must run after each change of the subnet or node in m_node, or the messages and the steps would
// use an IP that belongs to another address.
Expected<void> NodeCommissioner::DeriveAddress()
{
    // The casts keep eight bits, enough for kLastSubnet (255); larger numbers have to be kept out
    // before this point.
    const auto address = lon::NodeAddress::Derived(m_host.domain, static_cast<std::uint8_t>(m_node.subnet),
                                                   static_cast<std::uint8_t>(m_node.node));
    if (!address)
        return Unexpected{lon::NodeAddress::NotDerivedText(m_host.domain, "a node") + "."};
    m_address = *address;
    return {};
}

// The upper end of the search for a free address. With --subnet 170 the search covers 170 to 170
// only; without it, and with the host on 170, it covers 170 to 255.
int NodeCommissioner::LastSubnet() const { return m_request.subnet ? m_node.subnet : kLastSubnet; }

const NodeCommissioner::ClaimedAddresses& NodeCommissioner::Claimed() const
{
    // Stands in when SetClaimed was not called, so that a reference can be returned in either
    // case. Reserve reads the claimed set too, during Commission, so for a freely chosen address
    // the set has to live until then.
    static const ClaimedAddresses none;
    return m_claimed == nullptr ? none : *m_claimed;
}

NodeCommissioner::Outcome NodeCommissioner::Commission(lon::LonClient& client, const lon::Clock& clock)
{
    // NotConfirmed takes this as proof that the device was heard unconfigured in this run, so an
    // IP from an earlier call must not remain.
    m_answeredAt.reset();
    std::string recordedFound;
    // Only a node recorded as commissioned is asked here. When it does not answer as configured,
    // recordedFound holds the reason and the search for an unconfigured device goes on.
    if (m_recorded && AnswersAsRecorded(client, recordedFound))
        return AlreadyDoneOutcome();
    const auto found = client.FindUnconfigured(m_node.neuronId, client.Settings().Timeout(), m_request.to);
    // Picks the second IP that speaks for the Neuron ID, if there is one. A second answer to Query
    // ID comes first; failing that, the IP of the service pin counts when Query ID was answered
    // from a different one.
    const std::optional<lon::Ipv4> other = !found ? std::nullopt
        : found->alsoFrom                         ? found->alsoFrom
        : m_pinFrom && found->ip != *m_pinFrom    ? m_pinFrom
                                                  : std::nullopt;
    // Comes before Reserve and the steps, so neither the store nor a device has been changed when
    // this returns.
    if (other) {
        Outcome outcome;
        outcome.result = Result::TwoAnswered;
        outcome.node = m_node;
        outcome.message = "two devices speak as Neuron ID " + NeuronIdText() + ", at " + found->ip.Text() + " and at " +
            other->Text() +
            ": one of them is not the device it says it is. Nothing was sent to either; find the device (the "
            "label on it) and ask it at its own address with --to IP.";
        return outcome;
    }
    // Chooses where the steps go. A device heard unconfigured is sent to where it answered. A
    // silent one with an unconfirmed record may have moved already, so it is sent to its kept
    // address, and its program ID comes from the record since no reply gave one. With neither
    // there is nothing to send to.
    if (found) {
        m_node.programId = found->identity.programId;
        m_answeredAt = found->ip;
        m_peer = found->ip;
    } else if (m_kept) {
        m_node.programId = m_kept->programId;
        // Reserve cannot make this IP stale: a kept address is not a free choice, so it is
        // recorded unchanged.
        m_peer = m_address.ip;
    } else {
        return NotFoundOutcome(recordedFound);
    }
    // Set before Reserve, which writes m_node as it stands. A node recorded as commissioned but
    // found reset goes back to unconfirmed this way until it is seen again.
    m_node.state = CommissionState::Unconfirmed;
    const auto reserved = Reserve();
    // The outcome keeps its default result, Failed. Stopping here upholds the rule that no device
    // is sent an address that is not recorded.
    if (!reserved) {
        Outcome outcome;
        outcome.ip = m_address.ip;
        outcome.node = m_node;
        outcome.message =
            "cannot commission " + Quoted(m_node.name) + ": " + reserved.Error() + " Nothing was sent to the node.";
        return outcome;
    }
    Steps steps;
    SendSteps(client, steps);
    // Verified may send steps again and overwrite their results, so both outcomes below report the
    // latest answer to each step.
    if (Verified(client, clock, steps))
        return Confirmed(steps);
    return NotConfirmed(client, steps);
}

Expected<void> NodeCommissioner::Reserve()
{
    // An address that was given or kept is recorded exactly or not at all.
    if (!m_freeChoice)
        return m_store.AddNode(m_node);
    // The store returns the node with the address it really got, which may differ from the planned
    // one, so m_address has to be derived anew.
    m_node = TRY(m_store.AddNodeAtFreeAddress(m_node, LastSubnet(), Claimed()));
    DeriveAddress(); // the domain derived the planned address, so it derives any other
    return {};
}

// Asked by its Neuron ID at the address recorded for it, the node answers as configured; when
// it does not, found says what answers there.
bool NodeCommissioner::AnswersAsRecorded(lon::LonClient& client, std::string& found)
{
    lon::NodeStatus status;
    const LonResult byNeuronId = client.QueryStatus(m_node.neuronId, m_address.ip, status);
    // A reply alone is not enough: a reset device also answers to its Neuron ID, but with another
    // state.
    if (byNeuronId == LonResult::Ok && status.state == lon::kStateConfigured)
        return true;
    if (byNeuronId == LonResult::Ok) {
        found = "it answers there as not configured (state " + std::to_string(status.state) + ")";
        return false;
    }
    // The first query named the Neuron ID, so silence does not show that the address is empty.
    // This one names the subnet and node instead, which a different device holding them answers.
    const LonResult byAddress = client.QueryStatus(m_address, status);
    found = Answered(byAddress)
        ? "another device answers there (it does not answer to Neuron ID " + NeuronIdText() + ")"
        : "no device answers there";
    return false;
}

NodeCommissioner::Outcome NodeCommissioner::AlreadyDoneOutcome() const
{
    Outcome outcome;
    outcome.result = Result::AlreadyDone;
    outcome.ip = m_address.ip;
    outcome.node = m_node;
    outcome.message = Quoted(m_node.name) + " is already commissioned: the node " + NeuronIdText() + " answers at " +
        NewAddressText() + " as configured. Nothing was changed.";
    return outcome;
}

// recordedFound is filled only for a recorded node and read only for one. It is set into the
// sentence after "but", so it has to be a clause without a full stop.
NodeCommissioner::Outcome NodeCommissioner::NotFoundOutcome(const std::string& recordedFound) const
{
    Outcome outcome;
    outcome.result = Result::NotFound;
    outcome.ip = m_address.ip;
    outcome.node = m_node;
    const std::string unconfigured = "no unconfigured node with Neuron ID " + NeuronIdText() + " answered" +
        (m_request.to ? " at " + m_request.to->Text() : std::string());
    if (!m_recorded) {
        outcome.message = unconfigured +
            ". Check that it is on the network and not commissioned yet; 'zr3-host lon discover' lists the nodes "
            "that answer. Nothing was changed.";
        return outcome;
    }
    outcome.message = Quoted(m_node.name) + " is recorded as commissioned at " + NewAddressText() + " with Neuron ID " +
        NeuronIdText() + ", but " + recordedFound + ", and " + unconfigured +
        ". Check that the device is powered and on the network ('zr3-host nodes --check'); if it was replaced, "
        "'zr3-host lon forget " +
        m_node.name + "' and commission the new one. Nothing was changed.";
    return outcome;
}

void NodeCommissioner::SendSteps(lon::LonClient& client, Steps& steps)
{
    // An empty result differs from Ok, so the first call sends both steps and a later one repeats
    // only those not yet taken. Update domain goes first because the node moves as soon as it
    // takes Set node mode and must have its address by then.
    if (steps.domain != LonResult::Ok)
        steps.domain = UpdateDomain(client);
    if (steps.mode != LonResult::Ok)
        steps.mode = ByNeuronId([&](lon::Ipv4 to) {
            return client.SetNodeMode(m_node.neuronId, lon::NodeMode::ChangeState, lon::kStateConfigured, to);
        });
}

// A node that took Set node mode moves to its new address at once, so the repeats of that
// message find nobody where it was: the broadcast group still reaches it, unless the user
// named where to ask.
LonResult NodeCommissioner::ByNeuronId(const std::function<LonResult(lon::Ipv4)>& step) const
{
    const LonResult result = step(m_peer);
    // Any result other than NoAnswer is final, a refusal too; the second send is for silence
    // alone.
    if (result != LonResult::NoAnswer || m_request.to)
        return result;
    return step(lon::Ipv4::DomainBroadcastGroup());
}

LonResult NodeCommissioner::UpdateDomain(lon::LonClient& client)
{
    // Built from m_address at each send, so it carries the address that Reserve settled on.
    const lon::LonAddress address{m_host.domain, m_address.subnet, m_address.node};
    auto send = [&](lon::Ipv4 to) { return client.UpdateDomain(m_node.neuronId, address, to, m_giveKey); };
    // With no key in the message, it may go to the broadcast group like the other step.
    if (!m_giveKey || !client.HasKey())
        return ByNeuronId(send);
    const LonResult result = send(m_peer);
    // The second try goes to the new IP, where a node that has already moved listens. It is
    // skipped when the first try went there, as it does for a node being finished at its kept
    // address.
    if (result != LonResult::NoAnswer || m_request.to || m_peer == m_address.ip)
        return result;
    return send(m_address.ip);
}

// Query status at the new address until the node answers or the window ends; between checks,
// the steps the node has not taken are sent again. The query is addressed by the node's Neuron
// ID, so that only this node answers it: another device that holds the address (one forgotten
// by the store, say) does not.
bool NodeCommissioner::Verified(lon::LonClient& client, const lon::Clock& clock, Steps& steps)
{
    // With a transaction timeout of 500 ms the window is 8 * 500 = 4000 ms.
    const lon::Milliseconds end = clock.Now() + client.Settings().Timeout() * kVerifyTransactions;
    for (;;) {
        lon::NodeStatus status;
        m_lastCheck = client.QueryStatus(m_node.neuronId, m_address.ip, status);
        if (m_lastCheck == LonResult::Ok)
            return true;
        // A reply other than Ok ends the wait at once, since asking again is meant for silence.
        // The clock is read after the query, so at least one check is made, and the last may
        // finish somewhat past the end.
        if (Answered(m_lastCheck) || clock.Now() >= end)
            return false;
        SendSteps(client, steps);
    }
}

NodeCommissioner::Outcome NodeCommissioner::Confirmed(const Steps& steps)
{
    Outcome outcome;
    outcome.ip = m_address.ip;
    // Changed before the node is written again, since AddNode records m_node with the state it
    // has.
    m_node.state = CommissionState::Commissioned;
    outcome.node = m_node;
    const auto recorded = m_store.AddNode(m_node);
    if (!recorded) {
        // The reservation is what the store still holds, so the outcome reports that state and not
        // the one that failed to be written.
        outcome.node.state = CommissionState::Unconfirmed;
        outcome.result = Result::Failed;
        outcome.message = "the node " + NeuronIdText() + " now answers at " + NewAddressText() +
            ", but it could not be recorded as commissioned: " + recorded.Error() +
            " It stays recorded with its commissioning unconfirmed; commission it again to finish it.";
        return outcome;
    }
    outcome.result = Result::Commissioned;
    const std::pair<const char*, std::optional<LonResult>> answers[] = {{"update domain", steps.domain},
                                                                        {"set node mode", steps.mode}};
    // Steps that got no answer give no warning: the node was seen at its new address, so only the
    // reply was missed. A step it answered with an error is worth telling.
    for (const auto& [step, result] : answers)
        if (result && *result != LonResult::Ok && Answered(*result))
            outcome.warnings.push_back("the node answered " + std::string(step) + " with '" + lon::ResultText(*result) +
                                       "', but it answers at its new address.");
    return outcome;
}

// Unless the node shows it is still unconfigured where it answered Query ID, it may hold its
// new address without answering there: its record stays, and keeps the address from others.
NodeCommissioner::Outcome NodeCommissioner::NotConfirmed(lon::LonClient& client, const Steps& steps)
{
    Outcome outcome;
    outcome.ip = m_address.ip;
    outcome.node = m_node;
    const std::string answers = std::string(lon::ResultText(m_lastCheck)) +
        "; update domain: " + StepText(steps.domain) + ", set node mode: " + StepText(steps.mode);
    // The order matters. The device must have been heard in this run and must still answer as
    // unconfigured at that same IP before its record is removed. If the removal fails, the code
    // falls through to Unconfirmed, which matches the record that remains.
    if (m_answeredAt && client.FindUnconfigured(m_node.neuronId, client.Settings().Timeout(), m_answeredAt) &&
        m_store.RemoveNode(m_node.name)) {
        outcome.result = Result::NotTaken;
        outcome.message = "the node " + NeuronIdText() + " did not take its new address " + NewAddressText() +
            ": it still answers as unconfigured at " + m_answeredAt->Text() + " (at the new address: " + answers +
            "). It was not recorded; check the node and try again.";
        return outcome;
    }
    outcome.result = Result::Unconfirmed;
    // Only whether something replies counts here; the status itself is not read. The query names
    // the subnet and node, so it can reach a device with another Neuron ID.
    lon::NodeStatus status;
    const std::string another = Answered(client.QueryStatus(m_address, status))
        ? " Another device answers at that address: reset or decommission it, or give this one another --node."
        : "";
    outcome.message = "the node " + NeuronIdText() + " does not answer at its new address " + NewAddressText() + ": " +
        answers + "." + another + " It may have taken that address, so it is recorded as " + Quoted(m_node.name) +
        " with its commissioning unconfirmed, and no other node is given the address. Check the node, then run "
        "zr3-host lon commission " +
        NeuronIdText() + " --name " + Quoted(m_node.name) + " again to finish it.";
    return outcome;
}

std::string NodeCommissioner::NeuronIdText() const { return lon::PlainHex(m_node.neuronId.bytes); }

// Joins the numbers in m_node with the IP in m_address, which agree only while DeriveAddress has
// followed the last change of m_node.
std::string NodeCommissioner::NewAddressText() const
{
    return AddressText(m_node.subnet, m_node.node) + " (" + m_address.ip.Text() + ")";
}
