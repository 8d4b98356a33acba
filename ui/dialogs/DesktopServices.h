// Handing files, web pages and e-mail addresses to the desktop, behind an
// interface so that tests can see the request without a browser starting.
#pragma once

#include <QUrl>

namespace tarvik::ui {

class DesktopServices {
  public:
    virtual ~DesktopServices();
    // Opens `url` with the desktop's default handler; false when none took it.
    virtual bool openUrl(const QUrl& url) = 0;
};

class QtDesktopServices : public DesktopServices {
  public:
    bool openUrl(const QUrl& url) override;
};

}  // namespace tarvik::ui
