// The browser plugin (brelin_web): the embedded browser of the Web login on the browser engine.
// Loaded only when the Web login is first used; see auth/webbrowser.h.
//
// What the page may do is kept to the device: it is shown in a private profile that keeps
// nothing on disk, every navigation and every request off the device's origin is refused, and
// new windows, downloads, permission requests and page dialogs are turned down.
#include "auth/webbrowser.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QPointer>
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <memory>
#include <unistd.h>

namespace {

// The origin of a URL as the browser sees it: scheme, host, port.
struct Origin {
    QString scheme, host;
    int port = -1;
    static Origin of(const QUrl &url) {
        const QString scheme = url.scheme().toLower();
        const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
        return {scheme, url.host().toLower(), url.port(defaultPort)};
    }
    bool isEmpty() const { return host.isEmpty(); }
    bool operator==(const Origin &o) const {
        return scheme == o.scheme && host == o.host && port == o.port;
    }
};

// True when `url` belongs to the device: its own origin, data the page holds already (data:),
// or a blob the device's page made (blob:ORIGIN/...).
bool onDevice(const QUrl &url, const Origin &device) {
    if (device.isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("data")) return true;
    if (scheme == QLatin1String("blob")) return Origin::of(QUrl(url.path())) == device;
    return Origin::of(url) == device;
}

// Every request the page makes (subresources, scripts' requests, frames) stays on the device.
class DeviceOnlyInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    Origin device;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override {
        if (!onDevice(info.requestUrl(), device)) info.block(true);
    }
};

class DevicePage : public QWebEnginePage {
public:
    DevicePage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent) {}
    Origin device;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override {
        // Frames may start empty (about:blank, about:srcdoc); nothing else leaves the device.
        if (!isMainFrame && url.scheme() == QLatin1String("about")) return true;
        return onDevice(url, device) && url.scheme().toLower() != QLatin1String("data");
    }
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }
    // The page is not seen: whatever it says stays in it, and nothing waits for an answer.
    void javaScriptAlert(const QUrl &, const QString &) override {}
    bool javaScriptConfirm(const QUrl &, const QString &) override { return false; }
    bool javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) override {
        return false;
    }
    QStringList chooseFiles(FileSelectionMode, const QStringList &, const QStringList &) override {
        return {};
    }
};

// Runs the steps on the top-level document. The steps arrive as data (a JSON array), never as
// script text; the script runs in a world of its own, apart from the page's scripts.
const char kStepsScript[] = R"JS((function (steps) {
  var done = [];
  for (var i = 0; i < steps.length; i++) {
    var ok = false;
    try {
      var element = document.getElementById(steps[i][1]);
      if (element) {
        if (steps[i][0] === "click") element.click(); else element.value = steps[i][2];
        ok = true;
      }
    } catch (e) {}
    done.push(ok);
  }
  return done;
}))JS";

// The script's result is normally back at once; a page that is busy or gone is not waited for
// beyond this.
constexpr int kStepsBoundMs = 10000;

class EngineBrowser : public QObject, public weblogin::Browser {
public:
    EngineBrowser(QWidget *parent, const QRect &geometry) : QObject(parent) {
        // No storage name: the profile is off the record, cookies and cache stay in memory.
        profile_ = new QWebEngineProfile(this);
        profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        profile_->setSpellCheckEnabled(false);
        interceptor_ = new DeviceOnlyInterceptor(this);
        profile_->setUrlRequestInterceptor(interceptor_);
        connect(profile_, &QWebEngineProfile::downloadRequested, this,
                [](QWebEngineDownloadRequest *download) { download->cancel(); });

        view_ = new QWebEngineView(parent);
        view_->setObjectName(QStringLiteral("WebBrowser1"));
        page_ = new DevicePage(profile_, view_);
        QWebEngineSettings *s = page_->settings();
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
        connect(page_, &QWebEnginePage::featurePermissionRequested, page_,
                [page = page_](const QUrl &origin, QWebEnginePage::Feature feature) {
                    page->setFeaturePermission(origin, feature,
                                               QWebEnginePage::PermissionDeniedByUser);
                });
        connect(page_, &QWebEnginePage::loadStarted, this, [this] { started(); });
        connect(page_, &QWebEnginePage::loadFinished, this, [this](bool ok) { finished(ok); });
        connect(page_, &QWebEnginePage::renderProcessTerminated, this,
                [this] { finished(false); });
        view_->setPage(page_);
        view_->setGeometry(geometry);
        view_->show();

        timeout_.setSingleShot(true);
        connect(&timeout_, &QTimer::timeout, this, [this] {
            // Stopping normally ends the load as failed; the report does not depend on it.
            page_->triggerAction(QWebEnginePage::Stop);
            finished(false);
        });
    }

    ~EngineBrowser() override {
        *alive_ = false;
        onFinished_ = nullptr;   // the window may be going too: nothing is reported from here on
        if (page_) disconnect(page_, nullptr, this, nullptr);
        // Pages go before their profile.
        delete view_.data();
        delete page_.data();
    }

    QWidget *widget() const override { return view_; }

    void shareCookies(QNetworkCookieJar *jar) override {
        jar_ = jar;
        QWebEngineCookieStore *store = profile_->cookieStore();
        connect(store, &QWebEngineCookieStore::cookieAdded, this,
                [this](const QNetworkCookie &c) { if (jar_) jar_->insertCookie(c); });
        connect(store, &QWebEngineCookieStore::cookieRemoved, this,
                [this](const QNetworkCookie &c) { if (jar_) jar_->deleteCookie(c); });
    }

    void load(const QUrl &url) override {
        device_ = Origin::of(url);
        interceptor_->device = device_;
        page_->device = device_;
        started();
        if (!url.isValid() || device_.isEmpty()) {
            // Nothing to load: reported like any load that failed, from the event loop.
            QTimer::singleShot(0, this, [this] { finished(false); });
            return;
        }
        if (jar_) {
            QWebEngineCookieStore *store = profile_->cookieStore();
            for (const QNetworkCookie &c : jar_->cookiesForUrl(url)) store->setCookie(c, url);
        }
        page_->load(url);
    }

    void setLoadTimeout(int ms) override { timeoutMs_ = ms; }

    void setLoadFinished(std::function<void(bool)> handler) override {
        onFinished_ = std::move(handler);
    }

    void runSteps(const QList<weblogin::PageStep> &steps,
                  std::function<void(const QList<bool> &)> done) override {
        QJsonArray data;
        for (const weblogin::PageStep &step : steps)
            data.append(QJsonArray{step.kind == weblogin::PageStep::Click ? QStringLiteral("click")
                                                                          : QStringLiteral("set"),
                                   step.elementId, step.value});
        const QString script = QLatin1String(kStepsScript) + QLatin1Char('(') +
                               QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)) +
                               QLatin1Char(')');
        // `done` runs once: with the script's answer, or with nothing done when none comes.
        auto pending = std::make_shared<std::function<void(const QList<bool> &)>>(std::move(done));
        const qsizetype count = steps.size();
        auto finish = [pending, count, alive = std::weak_ptr<bool>(alive_)](const QVariant &result) {
            const auto isAlive = alive.lock();
            if (!isAlive || !*isAlive || !*pending) return;
            QList<bool> flags(count, false);
            const QVariantList list = result.toList();
            for (qsizetype i = 0; i < count && i < list.size(); ++i) flags[i] = list[i].toBool();
            auto callback = std::move(*pending);
            *pending = nullptr;
            callback(flags);
        };
        QTimer::singleShot(kStepsBoundMs, this, [finish] { finish(QVariant()); });
        page_->runJavaScript(script, QWebEngineScript::ApplicationWorld, finish);
    }

private:
    void started() {
        loading_ = true;
        if (timeoutMs_ > 0) timeout_.start(timeoutMs_);
    }

    // One report for each top-level load: a failure that is also signalled otherwise (the end
    // of a stopped load after a time-out, a process that ended) is reported once.
    void finished(bool ok) {
        if (!loading_) return;
        loading_ = false;
        timeout_.stop();
        if (onFinished_) onFinished_(ok);
    }

    QWebEngineProfile *profile_ = nullptr;
    DeviceOnlyInterceptor *interceptor_ = nullptr;
    QPointer<QWebEngineView> view_;
    QPointer<DevicePage> page_;
    QPointer<QNetworkCookieJar> jar_;
    Origin device_;
    QTimer timeout_;
    int timeoutMs_ = 0;
    bool loading_ = false;
    std::function<void(bool)> onFinished_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace

class WebBrowserPlugin : public QObject, public weblogin::BrowserFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID BRELIN_WEB_BROWSER_FACTORY_IID)
    Q_INTERFACES(weblogin::BrowserFactory)
public:
    weblogin::Browser *create(QWidget *parent, const QRect &geometry) override {
        // The engine's sandbox cannot start for root; for every other user it stays on. Read
        // when the engine starts, which is with the first profile below.
        if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        // The engine needs the application's shared GL context, which would otherwise be
        // made at start-up for every run (Qt::AA_ShareOpenGLContexts: a GL context, its
        // software-renderer threads and tens of megabytes, even when the browser is never
        // used). Made here, at the first use, instead; without it the engine crashes. Qt
        // warns that this is late; the program has no other GL surface that could mind.
        static const bool initialised = [] {
            QtWebEngineQuick::initialize();
            return true;
        }();
        Q_UNUSED(initialised);
        return new EngineBrowser(parent, geometry);
    }
};

#include "webengine_plugin.moc"
