#pragma once
// The console panel: the raw GET and POST, the information views, and the button that widens
// the window to show them.
#include "control/areas.h"
#include "widgets/panel.h"
#include <QList>

namespace control {

class ConsolePanel : public Panel {
    Q_OBJECT
public:
    ConsolePanel(DeviceContext &context, QWidget *window);

    // What the window joins of the panel's controls: its action buttons; its Tab stops (the
    // width button, the request, the information views).
    struct ActionButtons {
        QPushButton *showSignal, *showState, *post, *get, *showInfo;
    };
    ActionButtons actionButtons() const;
    struct TabStops {
        QWidget *toggle;
        QList<QWidget *> request, views;
    };
    TabStops tabStops() const;
    // ">" / "<", for the settings the window remembers.
    QPushButton *widthToggle() const { return area_.widthToggle; }

    // Controls of other panels that lie in the pane, beside the panel's own.
    void addToPane(const QList<QWidget *> &controls);
    // The pane's controls in the focus chain (the pane is shown) or out of it. The window
    // takes them out once it has put every control in its place in the chain.
    void showPane(bool shown);

public slots:
    // Into the content box as plain text, very long lines broken.
    void showConsoleText(const QString &text);

private slots:
    void sendGet();                    // also Enter in txtURL
    void sendPost();
    void clearContent();
    void clearUrl();
    void showInformation();
    void showStatus();
    void showSignal();
    void toggleWidth();
    void exportDiagnostics();      // the device's answers into a capture file

private:
    void showDocument(const QString &path, bool flatten);   // the information views
    bool urlBoxEvent(QEvent *event);

    ConsoleArea area_;
    QList<QWidget *> pane_;                 // every control in the pane, the panel's own first
};

} // namespace control
