#pragma once
// The window of "频段测试" (band survey): the bands to try, dwell and settle times, Start and
// Cancel, progress, a table filled as each band ends, and at the end the ranking with
// "锁定此频段" for the selected band. The survey itself is bands::survey::Survey; what it needs
// of the main window comes through SurveyHost, so this window knows neither the main window
// nor the monitoring code.
#include "bands/catalogue.h"
#include "bands/survey.h"
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace bands {

struct SurveyHost {
    std::function<QString()> baseUrl;                  // DeviceBaseUrl now
    std::function<bool()> loggedIn;                    // the login guard
    std::function<survey::Sample()> sample;            // one reading, shown in the main window too
    // Runs `work` as one operation of the main window: the action buttons locked, automatic
    // refresh paused meanwhile and resumed after.
    std::function<void(const std::function<void()> &work)> asOperation;
    std::function<void(const QString &)> result;       // into the result label lbl
    std::function<bool()> busy;                        // another operation runs
};

class SurveyWindow : public QWidget {
    Q_OBJECT
public:
    // `offered`: the LTE bands of the band read (empty: every band the device offers).
    SurveyWindow(SurveyHost host, const QList<int> &offered, QWidget *parent = nullptr);
    ~SurveyWindow() override;

    bool running() const { return survey_ != nullptr; }
    // Cancels a survey that runs; `then` runs once it has restored the device (at once when
    // none runs).
    void cancelThen(std::function<void()> then);
    const survey::Outcome &outcome() const { return outcome_; }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void start();
    void cancel();
    void lockSelectedBand();
    void run();
    void showProgress(const survey::Progress &p);
    void addRow(const survey::BandResult &r, int rank);
    void showRanking();
    // Why the survey did not start or ended early, in the window's language (the routine's
    // message is English).
    QString reasonText(const survey::Outcome &o) const;
    int selectedBand() const;

    SurveyHost host_;
    // Named by their role; each control's object name is the one beside it.
    QList<QCheckBox *> bandBoxes_;                     // "chkSurveyBand(N)", N the band
    QSpinBox *dwellBox_ = nullptr;                     // "txtDwell"
    QSpinBox *settleBox_ = nullptr;                    // "txtSettle"
    QPushButton *startButton_ = nullptr;               // "cmdSurveyStart"
    QPushButton *cancelButton_ = nullptr;              // "cmdSurveyCancel"
    QPushButton *lockButton_ = nullptr;                // "cmdSurveyLock"
    QProgressBar *progressBar_ = nullptr;              // "prgSurvey"
    QTableWidget *resultTable_ = nullptr;              // "tblSurvey"
    QLabel *noteLabel_ = nullptr;                      // "lblSurveyNote"
    survey::Survey *survey_ = nullptr;                 // while it runs
    survey::Outcome outcome_;
    std::function<void()> afterRun_;
};

} // namespace bands
