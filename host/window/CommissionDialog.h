#pragma once
// Commission…: the name and the address a new device is to get, the next free address
// proposed. OK asks the check (the command's own, NodeCommissioner::Plan) and closes only when
// it passes; otherwise the dialog shows the check's words and stays open.
#include "platform/base/Expected.h"

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QSpinBox;

class CommissionDialog : public QDialog {
public:
    struct Choice {
        std::string name;
        int subnet = 1;
        int node = 1;
    };
    using Check = std::function<Expected<void>(const Choice& choice)>;

    CommissionDialog(const std::string& neuronId, Choice proposed, Check check, QWidget* parent = nullptr);

    Choice Chosen() const;
    // What the check said at the last OK; empty when it passed.
    QString Problem() const;

    void accept() override;

private:
    Check m_check;
    QLineEdit* m_name;
    QSpinBox* m_subnet;
    QSpinBox* m_node;
    QLabel* m_problem;
};
