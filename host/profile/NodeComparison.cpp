#include "host/profile/NodeComparison.h"

const char* NodeComparison::ResultText(Result result)
{
    switch (result) {
    case Result::Matches: return "matches";
    case Result::Differs: return "differs";
    case Result::CannotBeRead: return "cannot be read";
    case Result::NotRead: break;
    }
    return "not read";
}

ResultTable NodeComparison::FieldTable() const
{
    ResultTable table({{"field", "field", 0, true}, {"profile", "profile"}, {"node", "node"}});
    for (const DifferingField& difference : fields)
        table.AddRow({difference.field, difference.profile, difference.node});
    return table;
}
