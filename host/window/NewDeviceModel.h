#pragma once
// The network window's new devices: unconfigured ones heard by discovery or by their service
// pin, one row per Neuron ID, with what became of a commission started on them.
#include "host/window/NewDevice.h"

#include <QAbstractTableModel>

#include <vector>

class NewDeviceModel : public QAbstractTableModel {
public:
    enum Column { NeuronId, ProgramId, Ip, Plugin, Status, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // Adds the device, or updates the row of its Neuron ID; returns its row.
    int Add(const NewDevice& device);
    // False when no row has that Neuron ID.
    bool SetStatus(const lon::NeuronId& id, const std::string& status);
    void Remove(const lon::NeuronId& id);

    const std::vector<NewDevice>& Devices() const { return m_devices; }
    const NewDevice& DeviceAt(int row) const { return m_devices.at(static_cast<std::size_t>(row)); }
    // -1 when no row has that Neuron ID.
    int RowOf(const lon::NeuronId& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<NewDevice> m_devices;
};
