#include "platform/Exceptions.h"
#include "recorder/MainWindow.h"
#include "recorder/RecordDocument.h"
#include "support/CanvasClicks.h"
#include "support/QueuedFileDialogs.h"
#include "support/RecordingDesktop.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

// Memory runs out on demand: while armed, every request of at least failFrom bytes fails, as
// the large blocks of a growing record would once memory is nearly gone. This program's own
// operator new, so no other test program is touched.
namespace {

std::atomic<std::size_t> failFrom{0};

class MemoryRunsOut {
public:
    explicit MemoryRunsOut(std::size_t bytes) { failFrom = bytes; }
    ~MemoryRunsOut() { failFrom = 0; }
    MemoryRunsOut(const MemoryRunsOut&) = delete;
    MemoryRunsOut& operator=(const MemoryRunsOut&) = delete;
};

} // namespace

void* operator new(std::size_t size)
{
    const std::size_t limit = failFrom;
    if (limit != 0 && size >= limit) {
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return ::operator new(size);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace {

constexpr int lineCount = 100000;
// A flag list of 32768 samples takes a 4 KB block, so the record runs out well before the end.
constexpr std::size_t largeBlock = 4096;

// Sample i differs from every other in each integer field.
Sample sampleAt(int i)
{
    return {i, -i, i % 2 == 0, i % 3 == 0, i % 5 == 0, i % 7 == 0, i % 11 == 0, i + 1};
}

class RecordDocumentMemoryTest : public testing::Test {
protected:
    void SetUp() override
    {
        QByteArray bytes;
        for (int i = 0; i < lineCount; ++i) {
            const Sample s = sampleAt(i);
            const auto flag = [](bool down) { return down ? "Down;" : "Up;"; };
            bytes += QByteArray::number(s.x) + ';' + QByteArray::number(s.y) + ';' +
                     flag(s.buttonDown) + flag(s.shift) + flag(s.control) + flag(s.option) +
                     flag(s.command) + QByteArray::number(s.key) + '\n';
        }
        path = dir.filePath(QStringLiteral("large.mimxd"));
        writeFile(path, bytes);
    }

    // The samples read before memory ran out are the document's first ones, whole.
    static void expectLeadingSamples(const Record& record)
    {
        ASSERT_GT(record.size(), 0);
        ASSERT_LT(record.size(), lineCount);
        for (qsizetype i = 0; i < record.size(); ++i) {
            ASSERT_TRUE(record.at(i) == sampleAt(int(i))) << "sample " << i;
        }
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(RecordDocumentMemoryTest, RunningOutPartWayKeepsEqualSequences)
{
    Record record;
    try {
        const MemoryRunsOut shortage(largeBlock);
        RecordDocument::load(path, record);
        ADD_FAILURE() << "memory never ran out";
    } catch (const IOException& error) {
        EXPECT_EQ(error.ErrorNumber(), ENOMEM);
    }
    expectLeadingSamples(record);
    EXPECT_TRUE(record.hasEqualLengths());
    // Were any sequence longer than the others, the next sample would not line up.
    const qsizetype taken = record.size();
    const Sample next{1, 2, true, false, true, false, true, 3};
    record.append(next);
    EXPECT_EQ(record.at(taken), next);
    EXPECT_EQ(record.at(taken - 1), sampleAt(int(taken - 1)));
}

TEST_F(RecordDocumentMemoryTest, DocumentTooLargeForMemoryIsReportedAndTheProgramGoesOn)
{
    delete MainWindow::existing();
    MainWindow* window = MainWindow::instance();
    testFileDialogs().queueAnswer(path);
    {
        const MemoryRunsOut shortage(largeBlock);
        clickCanvas(window->LoadCanvas());
    }
    const QStringList messages = testDesktop().messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(
        QStringLiteral("Unhandled exception\nType: IOException\nNumber: %1\nMessage: %2: ")
            .arg(ENOMEM)
            .arg(path)))
        << qPrintable(messages.first());
    expectLeadingSamples(window->record());

    testFileDialogs().queueAnswer(path);
    clickCanvas(window->LoadCanvas());
    EXPECT_EQ(window->sampleCount(), lineCount);
    delete window;
}

} // namespace
