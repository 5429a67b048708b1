/*
 * Holds the rows of the node table and turns them into cell texts. SetRows replaces the whole
 * table, while SetAnswer and SetLastWrites change single cells and signal only those that differ,
 * so that repeated rounds cause no needless repainting. Nodes are found by name, exactly for
 * answers and by folded case for write times.
 */
#include "host/window/NodeTableModel.h"
#include "host/base/FoldedCase.h"

namespace {
QString StateText(NodeAnswer answer)
{
    // Only the table's text has the ellipsis; NodeAnswerWord keeps the plain word for the trace.
    return answer == NodeAnswer::Checking ? QString::fromUtf8("checking\u2026") : QString(NodeAnswerWord(answer));
}

// "1/2"; "-" for the built-in node.
QString NumberText(const std::optional<NodeNumber>& number)
{
    return number ? QString("%1/%2").arg(number->subnet).arg(number->node) : QString("-");
}
} // namespace

void NodeTableModel::SetRows(std::vector<NodeRow> rows)
{
    // A reset invalidates the views' indexes, so a selection does not survive it and has to be
    // made again.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int NodeTableModel::RowNamed(const std::string& name) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].name == name)
            return static_cast<int>(i);
    return -1;
}

bool NodeTableModel::SetAnswer(const std::string& name, NodeAnswer answer)
{
    const int row = RowNamed(name);
    // False means that nothing changed, either because no row has the name or because the answer
    // is the same; it is not an error by itself.
    if (row < 0 || m_rows[static_cast<std::size_t>(row)].answer == answer)
        return false;
    m_rows[static_cast<std::size_t>(row)].answer = answer;
    emit dataChanged(index(row, State), index(row, State));
    return true;
}

void NodeTableModel::SetLastWrites(const std::map<std::string, std::string>& times)
{
    // Folding both sides lets a time logged for "Room-1" reach the row "room-1".
    std::map<std::string, std::string> byFoldedName;
    for (const auto& [name, time] : times)
        byFoldedName[FoldedCase(name)] = time;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        // The built-in node's time is looked up under the empty name, so that a store node named
        // like it does not lend it a time.
        const auto found = byFoldedName.find(m_rows[i].builtIn ? std::string() : FoldedCase(m_rows[i].name));
        // A row without an entry is cleared, so the map has to hold the times of all nodes, not
        // just the new ones.
        const std::string time = found == byFoldedName.end() ? std::string() : found->second;
        if (m_rows[i].lastWrite == time)
            continue;
        m_rows[i].lastWrite = time;
        const int row = static_cast<int>(i);
        emit dataChanged(index(row, LastWrite), index(row, LastWrite));
    }
}

int NodeTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int NodeTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant NodeTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const NodeRow& row = RowAt(index.row());
    // Answered for every column, so that a sorting proxy can recognise the built-in row whichever
    // column it sorts by.
    if (role == PinnedRole)
        return row.builtIn;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Name: return QString::fromStdString(row.name);
    case NeuronId: return QString::fromStdString(row.neuronId);
    case ProgramId: return QString::fromStdString(row.programId);
    case SubnetNode: return NumberText(row.number);
    case Ip: return QString::fromStdString(row.ip);
    case Plugin: return QString::fromStdString(row.plugin.value_or("none"));
    case State: return StateText(row.answer);
    case LastWrite: return QString::fromStdString(row.lastWrite);
    default: return {};
    }
}

QVariant NodeTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // In the order of the column enumeration, which also selects the cell in data.
    static const char* const kTitles[] = {"Name",       "Neuron ID", "Program ID", "Subnet/node",
                                          "IP address", "Plug-in",   "State",      "Last write"};
    return section >= 0 && section < ColumnCount ? QVariant(kTitles[section]) : QVariant();
}
