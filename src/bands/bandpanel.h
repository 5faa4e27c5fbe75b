#pragma once
// The band panel: the boxes of the catalogue, the network-mode options, the band read
// ("显示设备频段"), the lock ("锁频"), the release ("解除") and the band survey ("频段测试").
#include "bands/area.h"
#include "bands/survey.h"
#include "widgets/panel.h"
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

namespace bands {

class SurveyWindow;
struct SurveyHost;

class BandPanel : public Panel {
    Q_OBJECT
public:
    BandPanel(DeviceContext &context, QWidget *window);

    // The boxes of the catalogue as the band read, cmdAll and the clicks left them.
    const Boxes &boxes() const { return area_.boxes; }
    QString networkModeCode() const { return networkModeCode_; }
    bool bandsLoaded() const { return bandsLoaded_; }
    // The supported bands count as read (the refresh reads none, the lock is allowed) or as not
    // read (the next refresh reads them); the band read sets it once it has shown them.
    void setBandsLoaded(bool loaded) { bandsLoaded_ = loaded; }
    bool lteListUnavailable() const { return lteListUnavailable_; }
    // The panel's controls in reading order: the sections as they stand (CDMA, GSM and WCDMA
    // side by side, LTE-FDD, the network modes beside it, LTE-TDD), each column top to bottom,
    // then cmdAll.
    QList<QWidget *> readingOrder() const;

    // What the window joins of the panel's controls: its action buttons; its Tab stops (the
    // band area in reading order with "频段测试" below it, the band buttons in their row,
    // "NetMode-List" in the console pane); the controls it has in the console pane.
    struct ActionButtons {
        QPushButton *showHardwareBand, *lockBand, *unlock;
    };
    ActionButtons actionButtons() const;
    struct TabStops {
        QList<QWidget *> area, buttons;
        QWidget *bandList;
    };
    TabStops tabStops() const;
    QList<QWidget *> paneControls() const;

    // The band survey's readings: one reading of the readouts, shown in the window (the window
    // fills it from the monitoring panel).
    void setSurveySampler(std::function<survey::Sample()> sample) { surveySampler_ = std::move(sample); }
    SurveyWindow *surveyWindow() const;
    // Once the window is shown: a journal of a survey that never finished is offered for a
    // restore.
    void offerSurveyRestore();

public slots:
    // The refresh's band read: the supported bands, unless they have been read.
    void readBandsUnlessLoaded();

signals:
    // The raw band list of "NetMode-List", for the console.
    void bandListRead(const QString &answer);

private slots:
    void modeChosen(int index);
    void readBands();
    void selectAllClicked();
    void showBandList();
    void lockBands();
    void releaseBands();
    void openSurvey();

private:
    // Why a journal cannot be used, in the window's language.
    QString troubleText(journal::Trouble trouble) const;
    void showBandBoxes();   // the displayed boxes show their model entries
    // The band survey.
    void setupSurvey();
    SurveyHost surveyHost();
    bool surveyLoggedIn();
    void asSurveyOperation(const std::function<void()> &work);

    BandArea area_;
    QString networkModeCode_ = QStringLiteral("00");
    bool bandsLoaded_ = false;
    bool lteListUnavailable_ = false;
    QPushButton *surveyButton_ = nullptr;   // "频段测试"
    QPointer<SurveyWindow> surveyWindow_;
    std::function<survey::Sample()> surveySampler_;
};

} // namespace bands
