/*
 * Commissions the devices of a site plan, or on a dry run prints what would be done. Problems from
 * the plan, the store and discovery are gathered first, and a single one refuses the whole plan.
 * After that the addresses are planned one row after another, and jobs then commission the devices
 * side by side. A SitePlanRow is pointed to by its CheckedRow and that by its RowRun, so each
 * container must stay unchanged once the next one points into it.
 */
#include "host/network/PlanCommands.h"

#include "host/base/UserText.h"
#include "host/base/WholeFile.h"
#include "host/lon/JobConnections.h"
#include "host/lon/NetworkConnection.h"
#include "host/network/NetworkCommands.h"
#include "host/network/NodeCommissioner.h"
#include "host/network/SitePlan.h"
#include "host/node/NodeName.h"
#include "host/profile/FleetRunner.h"
#include "host/profile/InterruptStop.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>

namespace {

// Limits the names in the closing summary; the count of failures is still given in full.
constexpr std::size_t kFailedNamesShown = 10;

std::string NeuronIdText(const lon::NeuronId& id) { return lon::PlainHex(id.bytes); }

std::string LineText(const SitePlanRow& row) { return "line " + std::to_string(row.line) + ": "; }

// What the plan asks for one row, once checked against the store and the network.
enum class RowWork { AlreadyDone, Commission, Finish };

struct CheckedRow {
    // Points into m_plan, which has to keep its rows in place as long as the run lasts.
    const SitePlanRow* row = nullptr;
    RowWork work = RowWork::Commission;
    std::optional<lon::Ipv4> ip; // where the device answered discovery
};

// A row on its way: its address chosen before any row is sent to, then its commission.
struct RowRun {
    const CheckedRow* checked = nullptr;
    // Empty when planning failed: PlanRow reports a failure this way, and CommissionAll then
    // leaves the row out of the jobs.
    std::unique_ptr<NodeCommissioner> commissioner;
    // NotRun remains for a row that no job started because the run was stopped, which the summary
    // counts apart from failures.
    enum class State { NotRun, Commissioned, Failed } state = State::NotRun;
};

class PlanRun {
public:
    // The plan's own problems are reported with those the store and the network show.
    PlanRun(const HostOptions& options, SitePlan plan)
        : m_options(options), m_plan(std::move(plan)), m_problems(m_plan.Problems())
    {
    }

    int Run()
    {
        // Only a real run opens the store for changes.
        auto store = m_options.dryRun ? OpenNetworkStore(m_options) : OpenNetworkStoreToChange(m_options);
        if (!store)
            return Failure(store.Failure());
        m_store = std::move(*store);
        const auto host = m_store->HostAddress();
        if (!host)
            return Failure(host.Error());
        m_host = *host;
        // The host's stored transaction settings, adjusted by the options, go into the copy that
        // the commissioners and connections are given.
        m_host.transactions = TransactionSettingsFor(m_options, host->transactions);
        CheckWithStore();
        // Needs the rows that CheckWithStore filled in. When all of them are already commissioned,
        // the network is not opened. A network failure ends the run here, whereas a missing device
        // only adds to m_problems.
        if (NeedsNetwork())
            if (const auto discovered = Discover(); !discovered)
                return Failure(discovered.Failure());
        if (!m_problems.empty())
            return RefuseWhole();
        if (m_options.dryRun)
            return DryRun();
        return CommissionAll();
    }

private:
    bool NeedsNetwork() const
    {
        return std::any_of(m_rows.begin(), m_rows.end(),
                           [](const CheckedRow& row) { return row.work != RowWork::AlreadyDone; });
    }

    // Each row against the network store, as a commission of its own checks it: already
    // commissioned as the plan says (the store's word is taken for it), a record that conflicts
    // with it, or an address or name in use.
    void CheckWithStore()
    {
        for (const SitePlanRow& row : m_plan.Rows()) {
            // Used for its verdict only and then dropped. It knows no claimed addresses, so two
            // rows without one may be planned at the same place here; PlanRow plans them anew with
            // the claims.
            NodeCommissioner commissioner(*m_store, m_host);
            const auto planned = commissioner.Plan({row.name, row.neuronId, row.subnet, row.node, std::nullopt});
            if (!planned)
                m_problems.push_back(LineText(row) + planned.Error());
            // Other refused rows stay in the list, so discovery can add its own finding and the
            // user sees both problems in one run.
            if (!planned && commissioner.RecordedAsCommissioned())
                continue; // a device commissioned otherwise does not answer discovery
            // Refused rows with a commissioned record are gone by now, so such a record here
            // agrees with the plan.
            const RowWork work = commissioner.RecordedAsCommissioned() ? RowWork::AlreadyDone
                : commissioner.Finishing()                             ? RowWork::Finish
                                                                       : RowWork::Commission;
            m_rows.push_back({&row, work, std::nullopt});
        }
    }

    // Finds the devices the plan commissions afresh; a row whose device does not answer is a
    // problem of the plan.
    Expected<void> Discover()
    {
        m_connection = TRY(NetworkConnection::Open(m_host));
        TRY(m_connection->JoinBroadcastGroup());
        // Keyed by Neuron ID, so that each row can be matched with the device that answered for
        // it.
        std::map<lon::NeuronId, lon::DiscoveredNode> heard;
        for (lon::DiscoveredNode& node :
             m_connection->Client().Discover(lon::Milliseconds{m_options.listenMs}, std::nullopt))
            heard.emplace(node.identity.neuronId, std::move(node));
        for (CheckedRow& checked : m_rows) {
            // A device to be finished may already be configured and would then not answer as
            // unconfigured, so its silence is no problem of the plan.
            if (checked.work != RowWork::Commission)
                continue;
            const auto found = heard.find(checked.row->neuronId);
            // Tested before the plain match, which would otherwise take one of the two IPs as the
            // place to send to.
            if (found != heard.end() && found->second.alsoFrom)
                m_problems.push_back(LineText(*checked.row) + "two devices answer as Neuron ID " +
                                     NeuronIdText(checked.row->neuronId) + ", at " + found->second.ip.Text() +
                                     " and at " + found->second.alsoFrom->Text() +
                                     ": one of them is not the device it says it is; find the device and "
                                     "commission it alone with 'zr3-host lon commission NEURON_ID --to IP'.");
            else if (found != heard.end())
                checked.ip = found->second.ip;
            else
                m_problems.push_back(LineText(*checked.row) + "no unconfigured device with Neuron ID " +
                                     NeuronIdText(checked.row->neuronId) +
                                     " answered discovery; check that it is on the network and not commissioned "
                                     "yet, or take the row out.");
        }
        return {};
    }

    int RefuseWhole()
    {
        for (const std::string& problem : m_problems)
            std::cerr << "zr3-host: " << m_options.plan << ": " << problem << "\n";
        // One problem reads "Mend the problem above", three read "Mend the 3 problems above".
        return Failure(
            "the plan was not commissioned: no device was changed. Mend the " +
            std::string(m_problems.size() == 1 ? "problem" : std::to_string(m_problems.size()) + " problems") +
            " above and run it again.");
    }

    int DryRun()
    {
        for (const CheckedRow& checked : m_rows) {
            // The node number is read below whenever the subnet is set, so a row must give both or
            // neither.
            const SitePlanRow& row = *checked.row;
            std::cout << Quoted(row.name) << " (Neuron ID " << NeuronIdText(row.neuronId) << "): ";
            if (checked.work == RowWork::AlreadyDone)
                std::cout << "already commissioned\n";
            else
                std::cout << (checked.work == RowWork::Finish ? "would finish its commissioning at "
                                                              : "would be commissioned at ")
                          << (row.subnet ? AddressText(*row.subnet, *row.node) : std::string("the next free address"))
                          << "\n";
        }
        std::cout << m_rows.size() << " device(s) in the plan; dry run: nothing was sent.\n";
        return 0;
    }

    // Every address is chosen, one row after another, before any device is sent to: the rows
    // with an address first, so that no row without one is given an address a later row names,
    // and none is given one that another row running at the same time was given.
    int CommissionAll()
    {
        std::vector<const CheckedRow*> order;
        for (const CheckedRow& checked : m_rows)
            order.push_back(&checked);
        // Stable, so the plan's order holds within each half. Rows A without an address, B at
        // 170/5 and C without one are planned as B, A, C.
        std::stable_partition(order.begin(), order.end(),
                              [](const CheckedRow* checked) { return checked->row->subnet.has_value(); });
        // The commissioners keep a pointer to this set and read it again while the jobs run, so it
        // has to outlive RunRows.
        NodeCommissioner::ClaimedAddresses claimed;
        // Planning writes nothing to the store, so the addresses named in the plan are claimed
        // here before any free one is looked for. A row's own claim does not stop it, since a
        // given node number is taken without that search.
        for (const CheckedRow* checked : order)
            if (checked->work != RowWork::AlreadyDone && checked->row->subnet)
                claimed[*checked->row->subnet].insert(*checked->row->node);
        std::size_t already = 0;
        std::vector<std::string> failed;
        std::vector<RowRun> runs;
        for (const CheckedRow* checked : order) {
            if (checked->work == RowWork::AlreadyDone) {
                ++already;
                continue;
            }
            RowRun run = PlanRow(*checked, claimed);
            // A row that cannot be planned is listed as failed, and the others still go ahead.
            if (run.commissioner)
                runs.push_back(std::move(run));
            else
                failed.push_back(checked->row->name);
        }
        m_connection.reset(); // the jobs open their own, the first on the host's address
        InterruptStop interrupt;
        // Planning has ended, so the claimed addresses are no longer written to while the jobs
        // read them.
        RunRows(runs, interrupt.Flag());
        std::size_t commissioned = 0;
        std::size_t notRun = 0;
        for (const RowRun& run : runs) {
            if (run.state == RowRun::State::Commissioned)
                ++commissioned;
            else if (run.state == RowRun::State::NotRun)
                ++notRun;
            else
                failed.push_back(run.checked->row->name);
        }
        PrintSummary(commissioned, already, notRun, failed);
        // Rows left out by a stop also give exit code 1, even when none failed.
        return failed.empty() && notRun == 0 ? 0 : 1;
    }

    // Plans one row for real, in the claimed addresses shared by the whole run, and adds the
    // address it gets to them.
    RowRun PlanRow(const CheckedRow& checked, NodeCommissioner::ClaimedAddresses& claimed)
    {
        const SitePlanRow& row = *checked.row;
        RowRun run{&checked, std::make_unique<NodeCommissioner>(*m_store, m_host)};
        run.commissioner->SetClaimed(&claimed);
        // The IP from discovery becomes the place to ask, which also keeps this row's steps off
        // the broadcast group. A row being finished has no such IP, so its steps may fall back to
        // the group.
        const auto planned = run.commissioner->Plan({row.name, row.neuronId, row.subnet, row.node, checked.ip});
        if (!planned) {
            std::cout << "failed " << Quoted(row.name) << ": " << planned.Error() << "\n";
            run.commissioner.reset();
            return run;
        }
        if (!run.commissioner->AddressNote().empty())
            std::cout << run.commissioner->AddressNote() << "\n";
        // Takes the address as planned, which for a row without one is known only now. The store
        // does not hold it yet, so this entry is what keeps it from the next row.
        claimed[run.commissioner->Planned().subnet].insert(run.commissioner->Planned().node);
        return run;
    }

    void RunRows(std::vector<RowRun>& runs, const std::atomic<bool>& stop)
    {
        JobConnections connections(m_host);
        connections.SetNvConfigMemory(m_store.get());
        std::mutex output;
        // Each job touches only its own element and the vector does not change size, so the runs
        // themselves need no lock.
        RunOnNodes(runs.size(), m_options.jobs, stop, [&](std::size_t i) {
            std::ostringstream lines;
            std::ostringstream warnings;
            runs[i].state = CommissionRow(connections, runs[i], lines, warnings) ? RowRun::State::Commissioned
                                                                                 : RowRun::State::Failed;
            // Taken after the commission has ended, so a slow device does not hold up the output
            // of other rows. Each row's text is printed in one go, in the order the rows finish.
            const std::lock_guard lock(output);
            std::cerr << warnings.str();
            std::cout << lines.str();
            std::cout.flush();
        });
        for (const std::string& notice : connections.TakeNotices())
            std::cerr << "zr3-host: " << notice << "\n";
    }

    static bool CommissionRow(JobConnections& connections, const RowRun& run, std::ostringstream& lines,
                              std::ostringstream& warnings)
    {
        const SitePlanRow& row = *run.checked->row;
        // Kept in scope until the end of the row, since the connection used below is obtained from
        // it.
        const auto opened = connections.Lend();
        if (!opened) {
            lines << "failed " << Quoted(row.name) << ": " << opened.Error() << "\n";
            return false;
        }
        NetworkConnection* connection = opened->Get();
        const auto turn = connections.Turn();
        const auto outcome = run.commissioner->Commission(connection->Client(), connection->Clock());
        for (const std::string& warning : outcome.warnings)
            warnings << "zr3-host: warning: " << row.name << ": " << warning << "\n";
        // Every result but Commissioned fails the row, Unconfirmed too, although that node stays
        // recorded and a later run finishes it.
        if (outcome.result != NodeCommissioner::Result::Commissioned) {
            lines << "failed " << Quoted(row.name) << ": " << outcome.message << "\n";
            return false;
        }
        // The address comes from the outcome and not from the row, which may have named none; it
        // can also have changed when the node was recorded.
        lines << "commissioned " << Quoted(row.name) << ": Neuron ID " << NeuronIdText(row.neuronId) << ", "
              << AddressText(outcome.node.subnet, outcome.node.node) << " (" << outcome.ip.Text() << ")\n";
        return true;
    }

    void PrintSummary(std::size_t commissioned, std::size_t already, std::size_t notRun,
                      const std::vector<std::string>& failed)
    {
        std::cout << commissioned << " commissioned, " << already << " already commissioned, " << failed.size()
                  << " failed";
        if (notRun > 0)
            std::cout << ", " << notRun << " not run (stopped)";
        std::cout << ".\n";
        if (failed.empty() && notRun == 0)
            return;
        if (!failed.empty()) {
            std::cout << "failed:";
            // With 12 failures, ten names are printed, followed by "and 2 more".
            for (std::size_t i = 0; i < failed.size() && i < kFailedNamesShown; ++i)
                std::cout << (i == 0 ? " " : ", ") << Quoted(failed[i]);
            if (failed.size() > kFailedNamesShown)
                std::cout << " and " << failed.size() - kFailedNamesShown << " more";
            std::cout << ".\n";
        }
        std::cout << "Run the same command again: rows already commissioned are left as they are, and the rest "
                     "are tried again.\n";
    }

    const HostOptions& m_options;
    // Declared before m_problems, because members are initialised in this order and the
    // constructor fills m_problems from the plan.
    SitePlan m_plan;
    std::unique_ptr<NetworkStore> m_store;
    HostLonAddress m_host;
    // Opened by Discover and closed before the jobs start; empty when no row needs the network.
    std::unique_ptr<NetworkConnection> m_connection;
    std::vector<CheckedRow> m_rows;
    std::vector<std::string> m_problems;
};

} // namespace

int CommissionPlan(const HostOptions& options)
{
    const auto text = WholeFileText(options.plan);
    if (!text)
        return Failure("cannot read the plan " + Quoted(options.plan) + ": check its name and that you may read it.");
    // Faults in the plan's text do not stop the run here: they become the first entries of
    // m_problems and are reported with the rest.
    return PlanRun(options, SitePlan::Parse(*text)).Run();
}
