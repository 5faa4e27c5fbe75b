// The "Web" login: the device's own home page, loaded in an embedded browser that sits just
// below the visible client area.
#include "app/form1.h"
#include "widgets/look.h"
#include <QUrl>
#include <QWebEngineView>

void Form1::startWebLogin() {
    auto *view = qobject_cast<QWebEngineView *>(WebBrowser1);
    if (!view) {
        // The browser engine is large: it is created only when the Web login is first used.
        view = new QWebEngineView(this);
        view->setObjectName(QStringLiteral("WebBrowser1"));
        view->setGeometry(0, px(6600), px(1455), px(4095));
        view->show();
        WebBrowser1 = view;
    }
    view->load(QUrl(DeviceBaseUrl + QStringLiteral("/html/home.html")));
}
