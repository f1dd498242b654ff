#include "Check.h"
#include "ExpectedLines.h"
#include "InputFile.h"
#include "platform/TextRules.h"
#include "preferences/CommonPreferencesModule.h"

#include <QHash>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Each input is read as a preferences file. Then every key the program asks for, and every key
// the input's lines name, is asked for through each getter, in its own case and in ASCII capitals
// and small letters: all answer, agree with each other, and give the value of the key's last line.
namespace {

namespace Prefs = CommonPreferencesModule;

const char* const programKeys[] = {
    "APPLICATIONNAME", "APPLICATIONVERSION", "MAINWINDOWLEFT", "MAINWINDOWTOP",
    "WAITRECORD",      "BEEPRECORD",         "REMOVE",         "WAITPLAY",
    "TIMES",           "BEEPPLAY",           "CHECKFORUPDATE",
};

const QLatin1String separator(" = ");

QString asciiCapitals(const QString& key)
{
    QString result = key;
    for (QChar& c : result) {
        if (c >= u'a' && c <= u'z') {
            c = QChar(c.unicode() - (u'a' - u'A'));
        }
    }
    return result;
}

// Each key of the input's lines, folded, with the value of its last line.
QHash<QString, QString> expectedEntries(std::string_view text, QList<QString>& keys)
{
    QHash<QString, QString> entries;
    for (const std::string_view bytes : ExpectedLines::of(text)) {
        const QString line = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        keys.append(line);
        const qsizetype at = line.indexOf(separator);
        if (line.startsWith(u'#') || at < 0) {
            continue;
        }
        const QString key = line.first(at).trimmed();
        keys.append(key);
        entries.insert(TextRules::foldAsciiCase(key), line.sliced(at + separator.size()).trimmed());
    }
    return entries;
}

void askEveryWay(const QString& key, const QHash<QString, QString>& entries)
{
    const QString value = Prefs::getStringOfVariable(key);
    check(value == entries.value(TextRules::foldAsciiCase(key)),
          "the value of the key's last line");
    for (const QString& asked : {TextRules::foldAsciiCase(key), asciiCapitals(key)}) {
        check(Prefs::getStringOfVariable(asked) == value, "keys compare without ASCII case");
    }
    check(Prefs::isValueOfVariableDefined(key) == !value.isEmpty(), "defined means not empty");
    check(!Prefs::getBooleanOfVariable(key) || TextRules::equalsIgnoreCase(value, u"True"),
          "only True is true");
    const double number = Prefs::getDoubleOfVariable(key);
    check(Prefs::getIntegerOfVariable(key) == TextRules::toInt32(number),
          "the integer is the number rounded");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static InputFile file;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    file.hold({text});
    Prefs::loadFile(file.path());
    QList<QString> keys = {QString()};
    const QHash<QString, QString> entries = expectedEntries(text, keys);
    for (const char* key : programKeys) {
        keys.append(QLatin1String(key));
    }
    for (const QString& key : keys) {
        askEveryWay(key, entries);
    }
    Prefs::release();
    return 0;
}
