/*
 * Reads and writes named settings in the user-scope QSettings store, taking each key's group,
 * entry name and fallback from a fixed table. Every read and write opens its own store, and each
 * write is synced at once, so nothing is cached between calls. The default directory is kept as
 * text when its bytes survive decoding as a file name, and as raw bytes when they do not.
 * defaultDirPath reads either form back.
 */
#include "ui/main/Settings.h"

#include <QFile>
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

// A key missing from the table falls back to its first entry.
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

QVariant Settings::value(Key key) const {
    const KeyInfo& info = Info(key);
    QSettings store = Store();
    store.beginGroup(QLatin1String(info.group));
    // An absent entry yields the fallback as a QString.
    return store.value(QLatin1String(info.name), QString::fromLatin1(info.fallback));
}

void Settings::setValue(Key key, const QVariant& value) {
    const KeyInfo& info = Info(key);
    QSettings store = Store();
    store.beginGroup(QLatin1String(info.group));
    store.setValue(QLatin1String(info.name), value);
    store.endGroup();
    // Writes to storage now rather than leaving it to the store's destruction.
    store.sync();
}

QString Settings::read(Key key) const {
    return value(key).toString();
}

void Settings::write(Key key, const QString& value) {
    setValue(key, value);
}

std::filesystem::path Settings::defaultDirPath() const {
    const QVariant stored = value(Key::DefaultDir);
    // A byte array was stored for a path whose bytes do not decode to text. Any other value is
    // text, encoded back with the file-name encoding.
    const QByteArray bytes = stored.typeId() == QMetaType::QByteArray
                                 ? stored.toByteArray()
                                 : QFile::encodeName(stored.toString());
    return std::filesystem::path(bytes.toStdString());
}

void Settings::setDefaultDirPath(const std::filesystem::path& dir) {
    const QByteArray bytes = QByteArray::fromStdString(dir.string());
    const QString text = QFile::decodeName(bytes);
    // Round-trip check: a name holding bytes invalid in the file-name encoding decodes with
    // replacement characters and encodes to different bytes, so it is stored as raw bytes.
    if (QFile::encodeName(text) == bytes) {
        setValue(Key::DefaultDir, text);
    } else {
        setValue(Key::DefaultDir, bytes);
    }
}

}  // namespace tarvik::ui
