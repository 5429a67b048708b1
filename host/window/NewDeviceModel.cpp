/*
 * Holds the new devices in the order they were first heard, with the Neuron ID as the key. Add,
 * SetStatus and Remove all find their row through RowOf and tell the attached views of each
 * change. Row numbers are the model's own, not those of a sorted view, and they shift on removal,
 * so a Neuron ID is the thing to keep between calls.
 */
#include "host/window/NewDeviceModel.h"

int NewDeviceModel::RowOf(const lon::NeuronId& id) const
{
    for (std::size_t i = 0; i < m_devices.size(); ++i)
        if (m_devices[i].neuronId == id)
            return static_cast<int>(i);
    return -1;
}

int NewDeviceModel::Add(const NewDevice& device)
{
    const int known = RowOf(device.neuronId);
    if (known >= 0) {
        // A device heard again replaces its row's data but keeps the status, because discovery
        // knows nothing of a commission. A row with a status thus still shows it after a second
        // discovery.
        NewDevice& kept = m_devices[static_cast<std::size_t>(known)];
        const std::string status = kept.status;
        kept = device;
        kept.status = status;
        emit dataChanged(index(known, 0), index(known, ColumnCount - 1));
        return known;
    }
    // Taken before the insertion: with three devices the new one gets row 3. Qt needs the begin
    // call before the vector changes and the end call after it.
    const int row = rowCount();
    beginInsertRows({}, row, row);
    m_devices.push_back(device);
    endInsertRows();
    return row;
}

bool NewDeviceModel::SetStatus(const lon::NeuronId& id, const std::string& status)
{
    const int row = RowOf(id);
    if (row < 0)
        return false;
    m_devices[static_cast<std::size_t>(row)].status = status;
    emit dataChanged(index(row, Status), index(row, Status));
    return true;
}

void NewDeviceModel::Remove(const lon::NeuronId& id)
{
    const int row = RowOf(id);
    if (row < 0)
        return;
    // Later devices move up by one; the begin and end calls let views and proxies adjust their
    // indexes.
    beginRemoveRows({}, row, row);
    m_devices.erase(m_devices.begin() + row);
    endRemoveRows();
}

int NewDeviceModel::rowCount(const QModelIndex& parent) const
{
    // In a flat table no cell has children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_devices.size());
}

int NewDeviceModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant NewDeviceModel::data(const QModelIndex& index, int role) const
{
    // The row check also keeps DeviceAt from throwing on an index past the end.
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    const NewDevice& device = DeviceAt(index.row());
    switch (index.column()) {
    case NeuronId: return QString::fromStdString(lon::PlainHex(device.neuronId.bytes));
    case ProgramId: return QString::fromStdString(device.programId.Text());
    case Ip: return QString::fromStdString(device.ip.Text());
    case Plugin: return device.pluginRegistered ? "yes" : "no";
    case Status: return QString::fromStdString(device.status);
    default: return {};
    }
}

QVariant NewDeviceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // In the order of the Column enumeration; a new column needs its title at the same place.
    static const char* const kTitles[] = {"Neuron ID", "Program ID", "IP address", "Plug-in registered", "Status"};
    return section >= 0 && section < ColumnCount ? QVariant(kTitles[section]) : QVariant();
}
