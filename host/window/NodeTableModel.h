#pragma once
// The network window's nodes, one row each, in the order given (the view sorts them).
#include "host/window/NodeRow.h"

#include <QAbstractTableModel>

#include <map>
#include <string>
#include <vector>

class NodeTableModel : public QAbstractTableModel {
public:
    enum Column { Name, NeuronId, ProgramId, SubnetNode, Ip, Plugin, State, LastWrite, ColumnCount };
    // data() of this role is true for the built-in node's row, which stays first.
    static constexpr int PinnedRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    void SetRows(std::vector<NodeRow> rows);
    // False when no row has that name, or its state was that already.
    bool SetAnswer(const std::string& name, NodeAnswer answer);
    // The times by node name (the built-in node's under ""), as the write log has them. Names
    // match in any case, as the network store's do.
    void SetLastWrites(const std::map<std::string, std::string>& times);

    const std::vector<NodeRow>& Rows() const { return m_rows; }
    const NodeRow& RowAt(int row) const { return m_rows.at(static_cast<std::size_t>(row)); }
    // -1 when no row has that name.
    int RowNamed(const std::string& name) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<NodeRow> m_rows;
};
