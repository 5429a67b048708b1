#pragma once
// A top-level dialog whose modal loop the window layer starts and ends. Closing it from its
// title bar (or with Escape) only tells the window layer, which decides whether it ends.
#include <QDialog>
#include <functional>
#include <optional>

class ModalDialog : public QDialog {
public:
    explicit ModalDialog(std::function<void()> onCloseRequest);

    // Runs the modal loop; onShown is called once the dialog shows, inside the loop. Returns at
    // once when the dialog was ended before its loop started.
    int RunLoop(const std::function<void()>& onShown);
    void End(int result);

protected:
    void reject() override;

private:
    std::function<void()> m_onCloseRequest;
    bool m_running = false;
    std::optional<int> m_endedEarly;
};
