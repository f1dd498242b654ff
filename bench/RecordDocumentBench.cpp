// How long a one-hour record (360,000 samples) takes to save and to load as a document, next to
// writing the same lines and reading the same file line by line through the text streams, and
// how long the largest document the program takes (24 hours of samples) takes to load.
//
// Each figure is the median of several runs, printed as rows of the benchmark table
// (Figures.h). Saving includes the stream's fsync and rename, so the folder's disk counts: TMPDIR
// chooses it.

#include "Figures.h"
#include "platform/TextStreams.h"
#include "recorder/FileTypes.h"
#include "recorder/Record.h"
#include "recorder/RecordDocument.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr qsizetype oneHour = 360000;
constexpr int runs = 9;

// Pointer paths, button presses, modifiers and keys as a recording gives them.
Record recordOf(qsizetype samples)
{
    Record record;
    for (qsizetype i = 0; i < samples; ++i) {
        const auto step = qint32(i);
        record.append({640 + (step * 7) % 1300 - 650, 400 + (step * 3) % 900 - 450,
                       (i / 40) % 3 == 0, (i / 500) % 7 == 0, (i / 700) % 11 == 0,
                       (i / 900) % 13 == 0, (i / 300) % 5 == 0, i % 50 < 5 ? qint32(i % 127) : -1});
    }
    return record;
}

double medianMs(const std::function<void()>& work, int count = runs)
{
    std::vector<double> times;
    for (int run = 0; run < count; ++run) {
        QElapsedTimer clock;
        clock.start();
        work();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    return Figures::median(std::move(times));
}

QStringList linesOf(const QString& path)
{
    QStringList lines;
    TextInputStream in(path);
    while (!in.atEnd()) {
        lines.append(in.readLine());
    }
    return lines;
}

} // namespace

int main()
{
    FileTypes::Initialize();
    const DocumentType& type = *FileTypes::MimorixDocument();
    QTemporaryDir folder;
    const QString document = folder.filePath(QStringLiteral("hour.mimxd"));
    const QString copy = folder.filePath(QStringLiteral("lines.txt"));
    const Record record = recordOf(oneHour);

    const double saveMs = medianMs([&] { RecordDocument::save(document, record, type); });
    const QStringList lines = linesOf(document);
    const double writeMs = medianMs([&] {
        TextOutputStream out(copy);
        out.setMacType(type.macType);
        out.setMacCreator(type.macCreator);
        for (const QString& line : lines) {
            out.writeLine(line);
        }
        out.close();
    });

    Record loaded;
    const double loadMs = medianMs([&] { RecordDocument::load(document, loaded); });
    qsizetype characters = 0;
    const double readMs = medianMs([&] {
        TextInputStream in(document);
        while (!in.atEnd()) {
            characters += in.readLine().size();
        }
    });

    if (!(loaded == record) || characters == 0) {
        std::fprintf(stderr, "the loaded record differs from the saved one\n");
        return 1;
    }
    std::fprintf(stderr, "%lld samples, %lld bytes, in %s\n", static_cast<long long>(record.size()),
                 static_cast<long long>(QFileInfo(document).size()), qPrintable(folder.path()));

    // Fewer runs: each reads some 300 MB.
    const QString largest = folder.filePath(QStringLiteral("day.mimxd"));
    double largestMs = 0;
    {
        const Record day = recordOf(RecordDocument::maximumSamples);
        RecordDocument::save(largest, day, type);
        Record loadedDay;
        largestMs = medianMs([&] { RecordDocument::load(largest, loadedDay); }, 3);
        if (!(loadedDay == day)) {
            std::fprintf(stderr, "the largest document loaded differs from the saved one\n");
            return 1;
        }
    }
    std::fprintf(stderr, "largest document: %lld bytes\n",
                 static_cast<long long>(QFileInfo(largest).size()));
    Figures::print("document save, 360,000 samples", "ms", "well under 1000", saveMs);
    Figures::print("document save / writing the same lines", "ratio", "<= 2", saveMs / writeMs);
    Figures::print("document load, 360,000 samples", "ms", "well under 1000", loadMs);
    Figures::print("document load / reading it line by line", "ratio", "<= 2", loadMs / readMs);
    Figures::print("document load, 8,640,000 samples (the largest taken)", "ms", "< 2000",
                   largestMs);
    return 0;
}
