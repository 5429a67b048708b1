#include "host/profile/ProfileApplier.h"

#include "host/base/Hex.h"
#include "host/profile/FieldDifference.h"
#include "interfaces/NodeCallResult.h"

namespace {
NodeOutcome Failed(std::string problem) { return {NodeResult::Failed, {}, std::move(problem)}; }

// A value shorter than the bits the profile sets cannot be this plug-in's NV.
std::string ShortValueProblem(const NvTarget& target, const std::vector<BYTE>& value)
{
    if (value.size() >= target.mask.size())
        return {};
    return "NV " + std::to_string(target.nv) + " holds " + std::to_string(value.size()) + " byte(s) where " +
        std::to_string(target.mask.size()) + " are expected: is this node of the profile's program?";
}

std::string ShortValueProblem(const CheckedProfile& profile, const NodeValues& values)
{
    for (const NvTarget& target : profile.targets)
        if (std::string problem = ShortValueProblem(target, values.at(target.nv)); !problem.empty())
            return problem;
    return {};
}

// An NV whose other bits the write keeps is read again just before it is written: the node,
// or another writer, may have changed them since the first read, while the earlier writes (and
// their retries) went out.
bool ReadAgainBeforeWriting(Node& node, const NvTarget& target, NodeValues& values, std::string& problem)
{
    const auto fresh = ReadNodeValues(node, {target.nv});
    if (!fresh) {
        problem = fresh.Error();
        return false;
    }
    problem = ShortValueProblem(target, fresh->at(target.nv));
    if (!problem.empty())
        return false;
    values[target.nv] = fresh->at(target.nv);
    return true;
}

std::vector<std::string> FieldNames(const std::vector<FieldDifference>& differences)
{
    std::vector<std::string> names;
    for (const FieldDifference& difference : differences)
        names.push_back(FieldName(*difference.setting->item));
    return names;
}

// Why the read-back of a target is not what was written, naming its fields.
std::string ReadBackProblem(const NvTarget& target, const CheckedProfile& profile, const std::vector<BYTE>& before,
                            const std::vector<BYTE>& after, const PluginConfiguration& configuration)
{
    std::string fields;
    for (std::size_t index : target.settings) {
        const ProfileSetting& setting = profile.settings[index];
        if (setting.Matches(after))
            continue;
        const auto nodeText = configuration.TextOf(*setting.item, after);
        fields += (fields.empty() ? "" : ", ") + FieldName(*setting.item) + " is " + nodeText.value_or("(missing)") +
            ", not " + setting.text;
    }
    if (after == before)
        return "the node ignored the update of NV " + std::to_string(target.nv) + " (" + fields + ")";
    return "the read-back of NV " + std::to_string(target.nv) + " differs (" + fields + ")";
}
} // namespace

NodeOutcome ApplyProfileToNode(Node& node, const CheckedProfile& profile, const PluginConfiguration& configuration,
                               bool dryRun)
{
    const auto read = ReadNodeValues(node, profile.Nvs());
    if (!read)
        return Failed(read.Error());
    const NodeValues& before = *read;
    std::string problem;
    if (const std::string shortValue = ShortValueProblem(profile, before); !shortValue.empty())
        return Failed(shortValue);
    const std::vector<FieldDifference> differences = DifferencesOf(profile, before, configuration);
    if (differences.empty())
        return {NodeResult::Unchanged, {}, {}};
    if (dryRun)
        return {NodeResult::WouldChange, FieldNames(differences), {}};

    NodeValues current = before;
    std::vector<const NvTarget*> written;
    for (const NvTarget& target : profile.targets) {
        if (target.Matches(current.at(target.nv)))
            continue;
        if (target.KeepsNodeBits() && !ReadAgainBeforeWriting(node, target, current, problem))
            return Failed(problem);
        const std::vector<BYTE>& value = current.at(target.nv);
        if (target.Matches(value))
            continue;
        const std::vector<BYTE> merged = target.Merged(value);
        const LONG rc = node.Write(target.nv, merged.data(), static_cast<LONG>(merged.size()));
        if (rc != 0)
            return Failed("writing NV " + std::to_string(target.nv) + " (" + HexFromBytes(merged) +
                          ") failed: " + NodeCallResult::WhyWriteFailed(rc));
        written.push_back(&target);
    }

    std::vector<LONG> writtenNvs;
    for (const NvTarget* target : written)
        writtenNvs.push_back(target->nv);
    const auto readBack = ReadNodeValues(node, writtenNvs);
    if (!readBack)
        return Failed(readBack.Error() + " after the writes");
    const NodeValues& after = *readBack;
    for (const NvTarget* target : written)
        if (!target->Matches(after.at(target->nv)))
            return Failed(
                ReadBackProblem(*target, profile, current.at(target->nv), after.at(target->nv), configuration));
    return {NodeResult::Changed, FieldNames(differences), {}};
}
