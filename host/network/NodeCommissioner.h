#pragma once
// Gives a node its address on the host's domain and records it in the network store, so that
// no device is ever left holding an address the store does not know of:
//
// - The node is recorded, its commissioning unconfirmed and its address reserved, before
//   anything is sent to it: a lost answer or a killed host cannot leave it unrecorded.
// - Update domain and Set node mode go to it by Neuron ID (which every node takes, whatever
//   its state), at the IP it answered Query ID from, or at the broadcast group when it does
//   not answer there and the host hears the group. Update domain with the domain's key goes
//   to one IP only, and not at all when two IPs answer for the Neuron ID. Then it must answer Query status at its new
//   address; until it does, the check is repeated, and a step it did not answer is sent again,
//   within the verification window.
// - Seen at its new address, the node is recorded as commissioned. Not seen there, it stays
//   recorded as unconfirmed, its address kept from every other node, unless it still answers
//   Query ID where it was: then it never took the address, and its record goes.
// - A later commission of a node recorded as unconfirmed finishes the work at the address kept
//   for it: found unconfigured, it is commissioned afresh; else the steps go to that address
//   (where it may already be) or to the broadcast group.
// - A commission of a node recorded as commissioned, under its name and at its address (or
//   none given), is done when the device of that Neuron ID answers there as configured; found
//   unconfigured instead (it was reset), it is commissioned afresh at that address.
// - An address not given is chosen again when the node is recorded, in the store's writing
//   transaction: one that another commission took meanwhile goes to the next free one.
#include "host/lon/Clock.h"
#include "host/lon/LonClient.h"
#include "host/lon/NetworkRecords.h"
#include "host/lon/NetworkStore.h"
#include "platform/base/Expected.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class NodeCommissioner {
public:
    // The verification window, in transactions of the client's settings (first send and retries).
    static constexpr int kVerifyTransactions = 8;
    static constexpr int kLastSubnet = 255;

    struct Request {
        std::string name;
        lon::NeuronId neuronId;
        std::optional<int> subnet;   // else the address kept for the node, else the host's subnet
        std::optional<int> node;     // else the address kept for the node, else the next free one
        std::optional<lon::Ipv4> to; // where the node is asked for; else the broadcast group
    };

    enum class Result {
        Commissioned, // it answers at its new address, and is recorded so
        AlreadyDone,  // recorded as commissioned, it answers at its address as configured: nothing was changed
        Unconfirmed,  // it may hold its new address: recorded as unconfirmed, the address kept for it
        NotFound,     // no unconfigured node with the Neuron ID answered: nothing was changed
        TwoAnswered,  // two IPs answered or pinned for the Neuron ID: nothing was sent to either
        NotTaken,     // it stayed unconfigured where it was: not recorded
        Failed,       // the store refused or failed; the message says which
    };

    struct Outcome {
        Result result = Result::Failed;
        CommissionedNode node;
        lon::Ipv4 ip;        // the node's new IP address
        std::string message; // what happened, for every result but Commissioned
        std::vector<std::string> warnings;
    };

    // Addresses by subnet that other commissions running at the same time have planned.
    using ClaimedAddresses = NetworkStore::TakenAddresses;

    NodeCommissioner(NetworkStore& store, const HostLonAddress& host);

    // A free address is chosen from those not in claimed either (which must outlive Plan).
    void SetClaimed(const ClaimedAddresses* claimed) { m_claimed = claimed; }
    // For a node heard by its service pin from `from`: it must answer Query ID from there, and
    // from there alone. Unless confirmed, Update domain carries the placeholder of a device
    // without a key instead of the domain's key, which 'lon key push' gives later.
    void SetServicePin(lon::Ipv4 from, bool confirmed)
    {
        m_pinFrom = from;
        m_giveKey = confirmed;
    }

    // Chooses the node's address and checks it with the store, without the network: fails with
    // a message when the store refuses it or fails.
    Expected<void> Plan(const Request& request);
    // The node as planned: its name, Neuron ID and address.
    const CommissionedNode& Planned() const { return m_node; }
    // Whether the store records the node as commissioned; once Plan passed, under the name and
    // at the address asked for, and Commission checks that it answers there.
    bool RecordedAsCommissioned() const { return m_recorded.has_value(); }
    // Whether the node is recorded as unconfirmed: Commission finishes it at the address kept.
    bool Finishing() const { return m_kept.has_value(); }
    // Why the planned address is not on the subnet asked for (the host's was full); else empty.
    const std::string& AddressNote() const { return m_addressNote; }
    // Commissions the planned node. The steps fall back to the broadcast group only when the
    // request named no IP to ask at.
    Outcome Commission(lon::LonClient& client, const lon::Clock& clock);

private:
    // The answers to the two steps; empty until sent.
    struct Steps {
        std::optional<lon::LonResult> domain;
        std::optional<lon::LonResult> mode;
    };

    Expected<void> PlanRecorded(const CommissionedNode& recorded);
    Expected<void> ChooseAddress();
    Expected<void> DeriveAddress();
    int LastSubnet() const;
    const ClaimedAddresses& Claimed() const;
    // Records the node as unconfirmed, its address reserved, before anything is sent to it.
    Expected<void> Reserve();
    // Whether the recorded node answers at its address as configured; else what answers there.
    bool AnswersAsRecorded(lon::LonClient& client, std::string& found);
    Outcome AlreadyDoneOutcome() const;
    Outcome NotFoundOutcome(const std::string& recordedFound) const;
    std::string NeuronIdText() const;
    std::string NewAddressText() const;
    // Sends again each step the node has not taken yet.
    void SendSteps(lon::LonClient& client, Steps& steps);
    // One step to the node's IP, then to the broadcast group when it did not answer there.
    lon::LonResult ByNeuronId(const std::function<lon::LonResult(lon::Ipv4)>& step) const;
    // Update domain: with the key, never to the broadcast group, where every listener would
    // read it; the node's new IP is where a node that moved is found instead.
    lon::LonResult UpdateDomain(lon::LonClient& client);
    bool Verified(lon::LonClient& client, const lon::Clock& clock, Steps& steps);
    Outcome Confirmed(const Steps& steps);
    Outcome NotConfirmed(lon::LonClient& client, const Steps& steps);

    NetworkStore& m_store;
    HostLonAddress m_host;
    const ClaimedAddresses* m_claimed = nullptr;
    std::optional<lon::Ipv4> m_pinFrom;
    bool m_giveKey = true;
    Request m_request;
    CommissionedNode m_node;
    std::optional<CommissionedNode> m_kept;     // the node's unconfirmed record, if any
    std::optional<CommissionedNode> m_recorded; // its record as commissioned, if any
    bool m_freeChoice = false;                  // the node number was not given nor kept
    std::string m_addressNote;
    lon::NodeAddress m_address;
    lon::Ipv4 m_peer;                      // where the steps go
    std::optional<lon::Ipv4> m_answeredAt; // where it answered Query ID
    lon::LonResult m_lastCheck = lon::LonResult::NotSent;
};
