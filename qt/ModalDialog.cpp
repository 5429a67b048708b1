#include "qt/ModalDialog.h"

#include <QTimer>

ModalDialog::ModalDialog(std::function<void()> onCloseRequest) : m_onCloseRequest(std::move(onCloseRequest))
{
    setModal(true);
}

int ModalDialog::RunLoop(const std::function<void()>& onShown)
{
    if (m_endedEarly) {
        const int result = *m_endedEarly;
        m_endedEarly.reset();
        return result;
    }
    if (onShown)
        QTimer::singleShot(0, this, onShown);
    m_running = true;
    const int result = exec();
    m_running = false;
    return result;
}

void ModalDialog::End(int result)
{
    if (m_running)
        done(result);
    else
        m_endedEarly = result;
}

void ModalDialog::reject()
{
    if (m_onCloseRequest)
        m_onCloseRequest();
}
