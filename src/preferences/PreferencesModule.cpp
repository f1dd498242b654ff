#include "PreferencesModule.h"

#include "CommonPreferencesModule.h"
#include "PreferencesWindow.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/TextStreams.h"
#include "shell/App.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <optional>
#include <variant>

namespace PreferencesModule {

namespace {

namespace Prefs = CommonPreferencesModule;

const QString noFolderMessage = QStringLiteral("The \"Preferences\" folder does not exist.");

// The file is there but could not be read at open: it holds the user's settings, or is not a
// preferences file at all, and the save leaves it as it is either way.
bool keepUnreadFile_ = false;

// Cleared only where a save ends as it should.
bool lastSaveFailed_ = false;

// A setting's value in the form its line holds it.
using Value = std::variant<qint32, bool, QString>;

// One line of the preferences file. The load reads the keys in this order and the save writes
// them in it; a setting without apply is written only.
struct Setting {
    const char* key;
    Value fallback; // taken when the file holds no value; its type is the line's type
    Value (*current)();
    void (*apply)(const Value& value);
};

PreferencesWindow* sheet()
{
    return PreferencesWindow::instance();
}

const Setting settings[] = {
    {"APPLICATIONNAME", QString(), [] { return Value(App::instance()->ApplicationNameMBS()); },
     nullptr},
    {"APPLICATIONVERSION", QString(), [] { return Value(App::instance()->versionText()); },
     nullptr},
    {"MAINWINDOWLEFT", -1, [] { return Value(mainWindowLeft_); },
     [](const Value& v) { mainWindowLeft_ = std::get<qint32>(v); }},
    {"MAINWINDOWTOP", -1, [] { return Value(mainWindowTop_); },
     [](const Value& v) { mainWindowTop_ = std::get<qint32>(v); }},
    // The first setting that reaches the sheet, which creates it.
    {"WAITRECORD", QStringLiteral("1"),
     [] { return Value(sheet()->WaitRecordTextField()->text()); },
     [](const Value& v) { sheet()->WaitRecordTextField()->setText(std::get<QString>(v)); }},
    {"BEEPRECORD", true, [] { return Value(sheet()->BeepRecordCheckBox()->isChecked()); },
     [](const Value& v) { sheet()->BeepRecordCheckBox()->setChecked(std::get<bool>(v)); }},
    {"REMOVE", QStringLiteral("1"), [] { return Value(sheet()->RemoveTextField()->text()); },
     [](const Value& v) { sheet()->RemoveTextField()->setText(std::get<QString>(v)); }},
    {"WAITPLAY", QStringLiteral("1"), [] { return Value(sheet()->WaitPlayTextField()->text()); },
     [](const Value& v) { sheet()->WaitPlayTextField()->setText(std::get<QString>(v)); }},
    {"TIMES", QStringLiteral("1"), [] { return Value(sheet()->TimesTextField()->text()); },
     [](const Value& v) { sheet()->TimesTextField()->setText(std::get<QString>(v)); }},
    {"BEEPPLAY", true, [] { return Value(sheet()->BeepPlayCheckBox()->isChecked()); },
     [](const Value& v) { sheet()->BeepPlayCheckBox()->setChecked(std::get<bool>(v)); }},
    {"CHECKFORUPDATE", false, [] { return Value(checkforUpdate_); },
     [](const Value& v) { checkforUpdate_ = std::get<bool>(v); }},
};

// The file's value of the setting, read in the setting's type, or its fallback.
Value loaded(const Setting& setting)
{
    const QString key = QLatin1String(setting.key);
    if (!Prefs::isValueOfVariableDefined(key)) {
        return setting.fallback;
    }
    return std::visit(
        [&key](const auto& fallback) -> Value {
            using T = std::decay_t<decltype(fallback)>;
            if constexpr (std::is_same_v<T, qint32>) {
                return Prefs::getIntegerOfVariable(key);
            } else if constexpr (std::is_same_v<T, bool>) {
                return Prefs::getBooleanOfVariable(key);
            } else {
                return Prefs::getStringOfVariable(key);
            }
        },
        setting.fallback);
}

// A value pasted with line breaks would add lines of its own to the file.
QString onOneLine(QString value)
{
    for (QChar& c : value) {
        switch (c.unicode()) {
        case u'\n':
        case u'\v':
        case u'\f':
        case u'\r':
        case 0x0085: // next line
        case 0x2028: // line separator
        case 0x2029: // paragraph separator
            c = u' ';
            break;
        default:
            break;
        }
    }
    return value;
}

QString lineOf(const Setting& setting)
{
    const QString value = std::visit(
        [](const auto& v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, qint32>) {
                return QString::number(v);
            } else if constexpr (std::is_same_v<T, bool>) {
                return Prefs::getStringFromBoolean(v);
            } else {
                return v;
            }
        },
        setting.current());
    return QLatin1String(setting.key) + QLatin1String(" = ") + onOneLine(value);
}

std::optional<QString> preferencesFile(const QString& folder)
{
    return Files::child(folder, App::instance()->ApplicationNameMBS());
}

} // namespace

void loadPreferences()
{
    keepUnreadFile_ = false;
    if (const auto folder = Files::preferencesFolder()) {
        try {
            Prefs::loadFile(preferencesFile(*folder));
        } catch (const IOException&) {
            keepUnreadFile_ = true;
            throw;
        }
    } else {
        App::instance()->displayMessage(noFolderMessage);
    }
    for (const Setting& setting : settings) {
        if (setting.apply) {
            setting.apply(loaded(setting));
        }
    }
}

void savePreferences()
{
    lastSaveFailed_ = true;
    const auto folder = Files::preferencesFolder();
    if (!folder) {
        App::instance()->displayMessage(noFolderMessage);
        return;
    }
    const auto file = preferencesFile(*folder);
    if (!file) {
        App::instance()->displayMessage(QStringLiteral("The preferences file does not exist."));
        return;
    }
    if (resetPreferences_) {
        QFile::remove(*file);
    }
    if (resetPreferences_ || keepUnreadFile_) {
        lastSaveFailed_ = false;
        return;
    }
    std::optional<TextOutputStream> stream;
    try {
        stream.emplace(*file);
    } catch (const IOException&) {
        App::instance()->displayMessage(
            QStringLiteral("The preferences file could not be created."));
        return;
    }
    stream->setMacCreator(App::instance()->ApplicationCreatorCodeMBS());
    for (const Setting& setting : settings) {
        stream->writeLine(lineOf(setting));
    }
    stream->close();
    lastSaveFailed_ = false;
}

bool saveFailed()
{
    return lastSaveFailed_;
}

} // namespace PreferencesModule
