#pragma once
// A profile file's path, typed or chosen with "Browse…" (to open one, or to save one).
#include <QWidget>

#include <string>

class QLineEdit;

class ProfileFileChooser : public QWidget {
public:
    enum class Purpose { Open, Save };
    ProfileFileChooser(Purpose purpose, QWidget* parent);

    std::string Path() const;

private:
    void Browse();

    Purpose m_purpose;
    QLineEdit* m_path;
};
