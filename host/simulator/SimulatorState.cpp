/*
 * Reads and writes the nodes' commissioning as lines of text. Line writes what ParseLine reads, so
 * a change to one needs the same change in the other. HasHeader stands before both loading and
 * replacing, which keeps a mistyped path from destroying some other file. Load gives back all
 * nodes or an error, not the part it could read.
 */
#include "host/simulator/SimulatorState.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace lon {
namespace {

// Save writes this line and HasHeader compares it whole, so changing it makes existing state files
// be refused.
constexpr const char* kHeader = "# zr3-node state";

// "node ID domain HEX subnet S node N configured 0|1 [key HEX]"; the domain is "-" when empty.
std::optional<std::pair<NeuronId, SimulatedLonNode::Config>> ParseLine(const std::string& line)
{
    // The words are read by position first and the fixed ones compared afterwards; a line that is
    // too short, or has text where a number belongs, fails in the read itself.
    std::istringstream in(line);
    std::string nodeWord, id, domainWord, domain, subnetWord, nodeWord2, configuredWord;
    int subnet = -1, node = -1, configured = -1;
    if (!(in >> nodeWord >> id >> domainWord >> domain >> subnetWord >> subnet >> nodeWord2 >> node >> configuredWord >>
          configured))
        return std::nullopt;
    std::string keyWord, keyText, rest;
    std::optional<AuthKey> key;
    // The key is optional, but once a further word follows it must be "key" with a key that
    // parses.
    if (in >> keyWord) {
        if (keyWord != "key" || !(in >> keyText) || !(key = AuthKey::Parse(keyText)))
            return std::nullopt;
    }
    // Anything left over refuses the line, so that damage is reported instead of dropped at the
    // next save.
    if (in >> rest)
        return std::nullopt;
    if (nodeWord != "node" || domainWord != "domain" || subnetWord != "subnet" || nodeWord2 != "node" ||
        configuredWord != "configured")
        return std::nullopt;
    auto neuronId = NeuronId::Parse(id);
    // These ranges also keep the casts to std::uint8_t below from cutting a number short.
    if (!neuronId || subnet < 0 || subnet > 255 || node < 0 || node > 127 || (configured != 0 && configured != 1))
        return std::nullopt;
    SimulatedLonNode::Config config;
    config.configured = configured == 1;
    config.key = key;
    // Subnet 0 marks a node without an address: config.address stays empty, and neither the domain
    // word nor the node number is used.
    if (subnet != 0) {
        auto parsedDomain = domain == "-" ? Domain::FromBytes({}) : Domain::Parse(domain);
        if (!parsedDomain)
            return std::nullopt;
        config.address = LonAddress{*parsedDomain, static_cast<std::uint8_t>(subnet), static_cast<std::uint8_t>(node)};
    }
    return std::make_pair(*neuronId, config);
}

// A node without address or key becomes "node 053300000A00 domain - subnet 0 node 0 configured 0".
// An address in the zero-length domain writes "-" too, but its subnet tells the two apart.
std::string Line(const NeuronId& id, const SimulatedLonNode::Config& config)
{
    std::string domain = "-";
    int subnet = 0;
    int node = 0;
    if (config.address) {
        if (config.address->domain.Length() > 0)
            domain = PlainHex(config.address->domain.Id());
        subnet = config.address->subnet;
        node = config.address->node;
    }
    return "node " + PlainHex(id.bytes) + " domain " + domain + " subnet " + std::to_string(subnet) + " node " +
        std::to_string(node) + " configured " + (config.configured ? "1" : "0") +
        (config.key ? " key " + PlainHex(config.key->bytes) : std::string());
}

Expected<void> HasHeader(std::ifstream& in, const std::string& path)
{
    std::string line;
    if (std::getline(in, line) && line == kHeader)
        return {};
    return Unexpected{path + " is not a zr3-node state file: give another --state path, or remove the file",
                      ErrorKind::DamagedStore};
}

} // namespace

Expected<SimulatorState::Nodes> SimulatorState::Load(const std::string& path, Lines* lines)
{
    std::ifstream in(path);
    if (!in)
        return Nodes{}; // not written yet
    TRY(HasHeader(in, path));
    Nodes nodes;
    std::string line;
    for (int number = 2; std::getline(in, line); ++number) {
        if (line.empty())
            continue;
        auto parsed = ParseLine(line);
        if (!parsed)
            return Unexpected{path + " line " + std::to_string(number) +
                                  " is damaged: remove the line or the file, or start with --reset to forget the "
                                  "saved state",
                              ErrorKind::DamagedStore};
        // If an ID occurs twice, the later line wins, here and in lines.
        nodes[parsed->first] = parsed->second;
        if (lines)
            (*lines)[parsed->first] = number;
    }
    return nodes;
}

Expected<void> SimulatorState::MayReplace(const std::string& path)
{
    std::ifstream in(path);
    if (in)
        TRY(HasHeader(in, path));
    return {};
}

Expected<void> SimulatorState::Save(const std::string& path, const Nodes& nodes)
{
    // It lies in the same directory because rename replaces a file in one step only within a file
    // system. The process ID keeps two running programs from writing into the same temporary file.
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    {
        // The file holds the nodes' keys: readable by its owner alone, from the start.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
        // Truncating keeps the permissions a file already has, so the stream writes into the file
        // created above without widening them.
        std::ofstream out(temporary, std::ios::trunc);
        out << kHeader << '\n';
        for (const auto& [id, config] : nodes)
            out << Line(id, config) << '\n';
        // Flushed before the test, because a full disk may show only when the buffer is written;
        // without this a cut-off file could be renamed over the good one.
        out.flush();
        if (!out) {
            std::remove(temporary.c_str());
            return Unexpected{"cannot write the state file " + temporary +
                              ": check the directory exists and is writable"};
        }
    }
    // The stream's scope has ended, so the file is closed by now. If the rename fails, the old
    // state file is still there and only the temporary one is removed.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return Unexpected{"cannot replace the state file " + path + ": check the directory is writable"};
    }
    return {};
}

} // namespace lon
