#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <vector>

// The program's exceptions. Event handlers do not catch them: whatever escapes an event reaches
// App::Event_UnhandledException, which reports the type, number, message and stack.
class RuntimeException : public std::exception {
public:
    explicit RuntimeException(QString message = {}, qint32 errorNumber = 0);

    qint32 ErrorNumber() const { return errorNumber_; }
    const QString& Message() const { return message_; }
    // One entry per call level, innermost first, starting where the exception was made.
    virtual QStringList Stack() const;
    ~RuntimeException() override = default;

    // The demangled name of the most derived class, or the wrapped exception's.
    QString typeName() const;

    const char* what() const noexcept override;

    // Carries an exception from outside the program into the report under its own type.
    static RuntimeException wrap(const std::exception& foreign);

private:
    QString message_;
    qint32 errorNumber_;
    std::vector<void*> frames_;
    QString foreignType_;
    QByteArray what_;
};

// A file that exists but cannot be opened, created, read or written. ErrorNumber is errno; the
// message is the path and what errno says, or the reason given where errno's own text would
// not tell what is wrong.
class IOException : public RuntimeException {
public:
    IOException(int errnoValue, const QString& path);
    IOException(int errnoValue, const QString& path, const QString& reason);
};

// A reference that should name an object names nothing.
class NilObjectException : public RuntimeException {
public:
    explicit NilObjectException(QString message = {});
};
