#pragma once
// The embedded browser of the "Web" login, seen from the window.
//
// The browser engine is large (its libraries alone cost start-up time and tens of megabytes,
// its processes far more), so it lives in a plugin library (brelin_web) that is loaded only
// when the Web login is first used. This header is all the window and the plugin share: it
// holds no type of the engine.
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QNetworkCookieJar;
class QWidget;

namespace weblogin {

// One action on an element of the top-level document, found by its id attribute.
struct PageStep {
    enum Kind { Click, SetValue };
    Kind kind = Click;
    QString elementId;
    QString value;      // SetValue: the text, handed to the page as data
};

class Browser {
public:
    virtual ~Browser() = default;

    // The view: a child of the parent widget given to the factory, at its geometry.
    virtual QWidget *widget() const = 0;

    // One cookie store: the browser's cookies go into `jar` as the pages set or remove them,
    // and each load first hands the browser the jar's cookies for the URL. Not owned.
    virtual void shareCookies(QNetworkCookieJar *jar) = 0;

    // Loads `url`. From then on only the origin of `url` (scheme, host, port) may be shown
    // or asked for, until the next load.
    virtual void load(const QUrl &url) = 0;

    // A top-level load that has not completed after `ms` is stopped and reported as failed
    // (0: no bound).
    virtual void setLoadTimeout(int ms) = 0;

    // Called once for every top-level load that completes (frames are not reported):
    // loaded false when it failed, was stopped or timed out, or the page's process ended.
    virtual void setLoadFinished(std::function<void(bool loaded)> handler) = 0;

    // Runs `steps` in order on the top-level document. A step whose element is missing or
    // whose action fails is skipped. `done` is called exactly once, with one flag per step
    // (true: done), unless the browser is destroyed first.
    virtual void runSteps(const QList<PageStep> &steps,
                          std::function<void(const QList<bool> &)> done) = 0;
};

// What the plugin exports: makes the browser.
class BrowserFactory {
public:
    virtual ~BrowserFactory() = default;
    // The browser with its view as a child of `parent` at `geometry`, shown. The browser is
    // a child object of `parent` and goes with it.
    virtual Browser *create(QWidget *parent, const QRect &geometry) = 0;
};

// The plugin's file name, and where it is looked for: the folder of the executable, then
// the folder chosen at build time (BRELIN_PLUGIN_DIR, relative to the executable's folder),
// unless a program chose its own folders (empty: the defaults again).
QString pluginFileName();
QStringList pluginDirectories();
void setPluginDirectories(const QStringList &dirs);

// What the result label says when the plugin cannot be loaded: the package that brings it.
QString missingPluginText();

// Loads the plugin (once) and makes a browser; null when the plugin cannot be loaded, with
// the reason in `error`.
Browser *createBrowser(QWidget *parent, const QRect &geometry, QString *error = nullptr);

} // namespace weblogin

#define BRELIN_WEB_BROWSER_FACTORY_IID "org.brelin.monitor.WebBrowserFactory/1"
Q_DECLARE_INTERFACE(weblogin::BrowserFactory, BRELIN_WEB_BROWSER_FACTORY_IID)
