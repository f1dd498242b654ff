#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <vector>

// The witness (tests/x11/InputWitness) as a process of its own: a window that logs every button
// and key event, and every pointer move, that reaches it, on its own monotonic clock.
class WitnessProcess {
public:
    struct Event {
        long long nanos = 0;
        QString type; // ButtonPress, ButtonRelease, KeyPress, KeyRelease or Motion
        QString name; // the button's number or the key's symbol
        // A button press, or a key press of a key that is no modifier.
        bool isStroke() const;
    };

    // Maps the window at the geometry (WIDTHxHEIGHT+LEFT+TOP); throws when it cannot.
    explicit WitnessProcess(const QString& geometry);
    ~WitnessProcess();

    // Returns how many events are logged, once everything that the server sent before is in.
    qsizetype sync();
    // The events after the first skip of them.
    std::vector<Event> eventsSince(qsizetype skip) const;

private:
    QString ask(const QString& command);

    QTemporaryDir folder_;
    QProcess process_;
};
