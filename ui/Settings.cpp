/*
 * Maps each settings key through a small table to a group, a name and a default, and reads or
 * writes it in the user's QSettings store. Every access opens a fresh store object, and each write
 * syncs before returning. Paths pass through Stored and PathOf, so bytes that do not decode to
 * text are kept as bytes and come back as they were.
 */
#include "ui/Settings.h"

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
    {Settings::Key::DatCheckDats, "DatCheck", "Dats", ""},
};

// A linear search of the table. A key not found there falls back to the first entry.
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

// A path as the store keeps it: its text when the text gives the bytes back,
// else the bytes.
QVariant Stored(const std::filesystem::path& path) {
    const QByteArray bytes = QByteArray::fromStdString(path.string());
    const QString text = QFile::decodeName(bytes);
    // The text is kept only when encoding it again gives the same bytes. A name holding bytes that
    // are invalid in the local encoding decodes to replacement characters, re-encodes differently,
    // and is therefore stored as raw bytes.
    if (QFile::encodeName(text) == bytes) {
        return text;
    }
    return bytes;
}

std::filesystem::path PathOf(const QVariant& stored) {
    // A QByteArray value was stored as raw bytes. Anything else is taken as text and encoded back
    // to local file name bytes, which also turns the empty default into an empty path.
    const QByteArray bytes = stored.typeId() == QMetaType::QByteArray
                                 ? stored.toByteArray()
                                 : QFile::encodeName(stored.toString());
    return std::filesystem::path(bytes.toStdString());
}

}  // namespace

QVariant Settings::value(Key key) const {
    const KeyInfo& info = Info(key);
    QSettings store = Store();
    store.beginGroup(QLatin1String(info.group));
    return store.value(QLatin1String(info.name), QString::fromLatin1(info.fallback));
}

void Settings::setValue(Key key, const QVariant& value) {
    const KeyInfo& info = Info(key);
    QSettings store = Store();
    store.beginGroup(QLatin1String(info.group));
    store.setValue(QLatin1String(info.name), value);
    store.endGroup();
    store.sync();
}

QString Settings::read(Key key) const {
    return value(key).toString();
}

void Settings::write(Key key, const QString& value) {
    setValue(key, value);
}

std::filesystem::path Settings::defaultDirPath() const {
    return PathOf(value(Key::DefaultDir));
}

void Settings::setDefaultDirPath(const std::filesystem::path& dir) {
    setValue(Key::DefaultDir, Stored(dir));
}

std::vector<std::filesystem::path> Settings::datCheckDats() const {
    // A list of one comes back from the store as its one value.
    const QVariant stored = value(Key::DatCheckDats);
    const QVariantList items =
        stored.typeId() == QMetaType::QVariantList || stored.typeId() == QMetaType::QStringList
            ? stored.toList()
            : QVariantList{stored};
    std::vector<std::filesystem::path> dats;
    for (const QVariant& item : items) {
        std::filesystem::path path = PathOf(item);
        // Empty paths are dropped, so an unset key reads as no DATs at all rather than one empty
        // path.
        if (!path.empty()) {
            dats.push_back(std::move(path));
        }
    }
    return dats;
}

void Settings::setDatCheckDats(const std::vector<std::filesystem::path>& dats) {
    QVariantList items;
    for (const auto& dat : dats) {
        // Each path is kept as text or as bytes on its own, so one name that is not text does not
        // turn the whole list into bytes.
        items.append(Stored(dat));
    }
    setValue(Key::DatCheckDats, items);
}

}  // namespace tarvik::ui
