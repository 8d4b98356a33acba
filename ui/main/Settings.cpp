#include "ui/main/Settings.h"

#include <QSettings>

namespace tarvik::ui {
namespace {

struct KeyInfo {
    Settings::Key key;
    const char* group;
    const char* name;
    const char* fallback;
};

constexpr KeyInfo kKeys[] = {
    {Settings::Key::DefaultDir, "Startup", "Default_Dir", ""},
};

const KeyInfo& Info(Settings::Key key) {
    for (const KeyInfo& info : kKeys) {
        if (info.key == key) {
            return info;
        }
    }
    return kKeys[0];
}

// Organisation and application are both "Tarvik", in the user scope; tests
// redirect the user scope with QSettings::setPath.
QSettings Store() {
    return QSettings(QSettings::UserScope, QStringLiteral("Tarvik"), QStringLiteral("Tarvik"));
}

}  // namespace

QString Settings::read(Key key) const {
    const KeyInfo& info = Info(key);
    QSettings store = Store();
    store.beginGroup(QLatin1String(info.group));
    return store.value(QLatin1String(info.name), QString::fromLatin1(info.fallback)).toString();
}

void Settings::write(Key key, const QString& value) {
    const KeyInfo& info = Info(key);
    QSettings store = Store();
    store.beginGroup(QLatin1String(info.group));
    store.setValue(QLatin1String(info.name), value);
    store.endGroup();
    store.sync();
}

}  // namespace tarvik::ui
