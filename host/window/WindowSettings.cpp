/*
 * Keeps the window's size and the node header's state in one INI file, under separate keys.
 * Restoring and saving both ask for the path first and do nothing when it is empty.
 */
#include "host/window/WindowSettings.h"

#include "host/base/UserFileLocation.h"

#include <QHeaderView>
#include <QSettings>
#include <QWidget>

namespace {
constexpr const char* kSizeKey = "window/size";
constexpr const char* kHeaderKey = "nodes/header";
} // namespace

QString WindowSettings::Path()
{
    const char* config = VariableValue("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is passed over: with "conf" there and HOME set to /home/u, the
    // file lies under /home/u/.config.
    if (config != nullptr && config[0] == '/')
        return QString::fromLocal8Bit(config) + "/zr3-host/network-window.ini";
    if (const char* home = VariableValue("HOME"))
        return QString::fromLocal8Bit(home) + "/.config/zr3-host/network-window.ini";
    return {};
}

bool WindowSettings::Restore(QWidget& window, QHeaderView& header)
{
    const QString path = Path();
    if (path.isEmpty())
        return false;
    QSettings settings(path, QSettings::IniFormat);
    const QSize size = settings.value(kSizeKey).toSize();
    // A missing key reads as an invalid size, so on a first run the window keeps the size it has.
    if (size.isValid())
        window.resize(size);
    const QByteArray state = settings.value(kHeaderKey).toByteArray();
    const bool restored = !state.isEmpty() && header.restoreState(state);
    // Either part is enough: a kept size counts even when the header refuses its state.
    return size.isValid() || restored;
}

void WindowSettings::Save(const QWidget& window, const QHeaderView& header)
{
    const QString path = Path();
    if (path.isEmpty())
        return;
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(kSizeKey, window.size());
    settings.setValue(kHeaderKey, header.saveState());
}
