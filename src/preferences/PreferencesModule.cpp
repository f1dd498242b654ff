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

namespace PreferencesModule {

namespace {

namespace Prefs = CommonPreferencesModule;

const QString noFolderMessage = QStringLiteral("The \"Preferences\" folder does not exist.");

std::optional<QString> preferencesFile(const QString& folder)
{
    return Files::child(folder, App::instance()->ApplicationNameMBS());
}

qint32 integerOr(const char* key, qint32 fallback)
{
    const QString name = QLatin1String(key);
    return Prefs::isValueOfVariableDefined(name) ? Prefs::getIntegerOfVariable(name) : fallback;
}

bool booleanOr(const char* key, bool fallback)
{
    const QString name = QLatin1String(key);
    return Prefs::isValueOfVariableDefined(name) ? Prefs::getBooleanOfVariable(name) : fallback;
}

QString textOr(const char* key, const QString& fallback)
{
    const QString name = QLatin1String(key);
    return Prefs::isValueOfVariableDefined(name) ? Prefs::getStringOfVariable(name) : fallback;
}

void writeSetting(TextOutputStream& stream, const char* key, const QString& value)
{
    stream.writeLine(QLatin1String(key) + QLatin1String(" = ") + value);
}

} // namespace

void loadPreferences()
{
    if (const auto folder = Files::preferencesFolder()) {
        Prefs::loadFile(preferencesFile(*folder));
    } else {
        App::instance()->displayMessage(noFolderMessage);
    }
    const QString one = QStringLiteral("1");
    mainWindowLeft_ = integerOr("MAINWINDOWLEFT", -1);
    mainWindowTop_ = integerOr("MAINWINDOWTOP", -1);
    PreferencesWindow::instance()->WaitRecordTextField()->setText(textOr("WAITRECORD", one));
    PreferencesWindow::instance()->BeepRecordCheckBox()->setChecked(booleanOr("BEEPRECORD", true));
    PreferencesWindow::instance()->RemoveTextField()->setText(textOr("REMOVE", one));
    PreferencesWindow::instance()->WaitPlayTextField()->setText(textOr("WAITPLAY", one));
    PreferencesWindow::instance()->TimesTextField()->setText(textOr("TIMES", one));
    PreferencesWindow::instance()->BeepPlayCheckBox()->setChecked(booleanOr("BEEPPLAY", true));
    checkforUpdate_ = booleanOr("CHECKFORUPDATE", false);
}

void savePreferences()
{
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
        return;
    }
    std::optional<TextOutputStream> stream;
    try {
        stream.emplace(*file);
    } catch (const IOException&) {
        App::instance()->displayMessage(QStringLiteral("The preferences file could not be created."));
        return;
    }
    const App* app = App::instance();
    stream->setMacCreator(app->ApplicationCreatorCodeMBS());
    writeSetting(*stream, "APPLICATIONNAME", app->ApplicationNameMBS());
    writeSetting(*stream, "APPLICATIONVERSION",
                 QStringLiteral("%1.%2").arg(app->MajorVersion()).arg(app->MinorVersion()));
    writeSetting(*stream, "MAINWINDOWLEFT", QString::number(mainWindowLeft_));
    writeSetting(*stream, "MAINWINDOWTOP", QString::number(mainWindowTop_));
    writeSetting(*stream, "WAITRECORD", PreferencesWindow::instance()->WaitRecordTextField()->text());
    writeSetting(*stream, "BEEPRECORD",
                 Prefs::getStringFromBoolean(PreferencesWindow::instance()->BeepRecordCheckBox()->isChecked()));
    writeSetting(*stream, "REMOVE", PreferencesWindow::instance()->RemoveTextField()->text());
    writeSetting(*stream, "WAITPLAY", PreferencesWindow::instance()->WaitPlayTextField()->text());
    writeSetting(*stream, "TIMES", PreferencesWindow::instance()->TimesTextField()->text());
    writeSetting(*stream, "BEEPPLAY",
                 Prefs::getStringFromBoolean(PreferencesWindow::instance()->BeepPlayCheckBox()->isChecked()));
    writeSetting(*stream, "CHECKFORUPDATE", Prefs::getStringFromBoolean(checkforUpdate_));
    stream->close();
}

} // namespace PreferencesModule
