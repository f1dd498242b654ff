/*
 * Parses "KEY = value" lines into one shared dictionary and converts the text to a type only when
 * a getter asks. Loading and lookup fold the key in the same way, so the two must change together.
 * Before a load, and after release, the getters answer as they do for a missing key.
 */
#include "CommonPreferencesModule.h"

#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/TextRules.h"
#include "platform/TextStreams.h"

#include <QHash>
#include <cerrno>

namespace CommonPreferencesModule {

namespace {

std::optional<QHash<QString, QString>> dictionary_;

const QLatin1String separator(" = ");

// A real file is a few hundred bytes; anything this large is a leftover of something else.
constexpr qint64 maximumFileSize = 1 << 20;

// The pointer leads into the dictionary, so use it before the next load or release.
const QString* valueOf(const QString& key)
{
    if (!dictionary_) {
        return nullptr;
    }
    const auto entry = dictionary_->constFind(TextRules::foldAsciiCase(key));
    return entry == dictionary_->constEnd() ? nullptr : &*entry;
}

} // namespace

void loadFile(const std::optional<QString>& file)
{
    // A device in the file's place (a link to /dev/null) is how a user keeps no settings.
    if (!file || !Files::exists(*file) || Files::isCharacterDevice(*file)) {
        return;
    }
    TextInputStream stream(*file);
    // Checked before any line is stored, so an oversized file leaves earlier entries untouched.
    if (stream.size() > maximumFileSize) {
        throw IOException(EFBIG, *file);
    }
    if (!dictionary_) {
        dictionary_.emplace();
    }
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        if (line.isEmpty() || line.front() == u'#') {
            continue;
        }
        // Only the first separator splits: "A = b = c" gives key "A" the value "b = c". A repeated
        // key takes its last value.
        const qsizetype at = line.indexOf(separator);
        if (at < 0) {
            continue;
        }
        const QString key = line.first(at).trimmed();
        dictionary_->insert(TextRules::foldAsciiCase(key),
                            line.sliced(at + separator.size()).trimmed());
    }
    stream.close();
}

// A key with an empty value counts as undefined.
bool isValueOfVariableDefined(const QString& key)
{
    const QString* value = valueOf(key);
    return value && !value->isEmpty();
}

QString getStringOfVariable(const QString& key)
{
    const QString* value = valueOf(key);
    return value ? *value : QString();
}

bool getBooleanOfVariable(const QString& key)
{
    const QString* value = valueOf(key);
    return value && TextRules::equalsIgnoreCase(*value, u"True");
}

double getDoubleOfVariable(const QString& key)
{
    const QString* value = valueOf(key);
    return value ? TextRules::toNumber(*value) : 0;
}

qint32 getIntegerOfVariable(const QString& key)
{
    return TextRules::toInt32(getDoubleOfVariable(key));
}

QString getStringFromBoolean(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

void release()
{
    dictionary_.reset();
}

} // namespace CommonPreferencesModule
