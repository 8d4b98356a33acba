// Records what the program asked the desktop to open; opens nothing.
#pragma once

#include <vector>

#include "ui/dialogs/DesktopServices.h"

namespace tarvik::ui::testing {

class FakeDesktopServices : public DesktopServices {
  public:
    std::vector<QUrl> opened;
    bool succeed = true;  // what openUrl reports

    bool openUrl(const QUrl& url) override {
        opened.push_back(url);
        return succeed;
    }
};

}  // namespace tarvik::ui::testing
