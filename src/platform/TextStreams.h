#pragma once

#include "UniqueFd.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <sys/types.h>

// Text files read and written line by line in UTF-8. Lines are written with LF and read with
// LF, CR LF or a lone CR, which classic Mac systems wrote. Failures throw IOException with errno.

// Reads regular files only, and never blocks opening one: a FIFO would wait for a writer and a
// device could feed it without end.
class TextInputStream {
public:
    // A longer line ends the read with EFBIG: a line the program writes is under 60 bytes, and a
    // line of holes or garbage without an end would otherwise be kept whole.
    static constexpr qsizetype maximumLineBytes = 1 << 20;

    // Throws IOException when the file cannot be opened or is not a regular file (EISDIR for a
    // folder, EINVAL for anything else).
    explicit TextInputStream(const QString& path);
    TextInputStream(const TextInputStream&) = delete;
    TextInputStream& operator=(const TextInputStream&) = delete;

    // True once the last line has been read; a final line end adds no empty line.
    bool atEnd();
    // The next line without its line end. Throws IOException with EFBIG for a line longer than
    // maximumLineBytes.
    QString readLine();
    // The same into line, reusing its storage: a reader of many lines allocates none for each.
    void readLine(QString& line);
    void close();
    // The file's size in bytes when it was opened, and so the most that is read.
    qint64 size() const { return size_; }

private:
    bool fill();

    QString path_;
    UniqueFd fd_;
    qint64 size_ = 0;
    qint64 consumed_ = 0;
    QByteArray buffer_;
    qsizetype position_ = 0;
    bool eof_ = false;
};

// Writes to a temporary file beside the target and renames it into place at close, so a write
// that fails part way leaves the previous file whole. A target is written only where writing it
// in place would be allowed: a file the user may not write is refused, not replaced. Where the
// folder takes no new file (read-only to the user, or immutable), a file the user may write is
// written in place, and a write that fails part way leaves it part new, part old. A character
// device (a link to /dev/null that keeps nothing) is written in place and never replaced; no
// other target that is not a regular file is replaced either.
class TextOutputStream {
public:
    // What becomes of a target that is a character device: written in place (the link to
    // /dev/null of a user who keeps no settings), or refused as any other non-regular target.
    enum class Device { WriteInPlace, Refuse };

    // Throws IOException when the file cannot be created, when the target may not be written, or
    // when it is neither a regular file nor a device written in place (EISDIR for a folder,
    // EINVAL for anything else).
    explicit TextOutputStream(const QString& path, Device device = Device::WriteInPlace);
    // Without close() the temporary file is dropped and the target left as it was; a target
    // written in place keeps what was written to it.
    ~TextOutputStream();
    TextOutputStream(const TextOutputStream&) = delete;
    TextOutputStream& operator=(const TextOutputStream&) = delete;

    void setMacType(const QString& type);
    void setMacCreator(const QString& creator);
    void write(QStringView text);
    void writeLine(QStringView text);
    // Flushes, syncs and renames into place, or cuts a target written in place to what it got.
    void close();

private:
    // Where the text goes: a temporary file renamed over the target at close, or the target itself.
    enum class Route { Temporary, InPlace, Device };

    // False, with errno set, when it cannot be made.
    bool createTemporary();
    void giveTemporaryMode(mode_t mode);
    void replaceFile(mode_t mode);
    void openDevice();
    void flush();
    void abandon();
    [[noreturn]] void failAndAbandon();

    QString path_;
    QByteArray target_;
    Route route_ = Route::Temporary;
    QByteArray temporaryPath_;
    UniqueFd fd_;
    QByteArray buffer_;
};
