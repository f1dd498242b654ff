#pragma once

#include <QProcess>

// The reference poller (MinimalPoller.cpp) as a process of its own, started ahead so that its
// start costs nothing while it is measured: it samples from start() until stop(), and then tells
// what that cost.
class PollerProcess {
public:
    struct Cost {
        long long samples = 0;
        long long cpuNanos = 0;
    };

    // Returns once the poller is ready to start; throws when it cannot.
    PollerProcess();
    ~PollerProcess();
    PollerProcess(const PollerProcess&) = delete;
    PollerProcess& operator=(const PollerProcess&) = delete;

    // Samples on the 10 ms timeline that runs from the given monotonic time.
    void start(long long originNanos);
    // Stops the sampling and returns its cost; throws when the poller does not tell it.
    Cost stop();

private:
    QByteArray nextLine();

    QProcess process_;
};
