#include "TextStreams.h"

#include "Exceptions.h"
#include "Files.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr qsizetype chunkSize = 64 * 1024;

// Files the program creates get what the user's umask allows, as any new file would. The mask
// is read, not set and restored: another thread may be creating files meanwhile.
mode_t newFileMode()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok) {
                    return 0666 & ~mode_t(mask);
                }
            }
        }
    }
    return 0644;
}

// Writing through a symbolic link replaces the file it points to, not the link.
QByteArray resolvedTarget(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink()) {
        return QFile::encodeName(path);
    }
    const QString canonical = info.canonicalFilePath();
    return QFile::encodeName(canonical.isEmpty() ? info.symLinkTarget() : canonical);
}

// A folder says so through its errno; for anything else that is not a regular file (a FIFO, a
// device, a socket) EINVAL's own text, "Invalid argument", would say nothing of what is wrong.
[[noreturn]] void refuseNotRegular(mode_t mode, const QString& path)
{
    if (S_ISDIR(mode)) {
        throw IOException(EISDIR, path);
    }
    throw IOException(EINVAL, path, QStringLiteral("Not a regular file"));
}

// The pattern of a temporary file beside the target: its name and ".XXXXXX", the name cut short
// where the whole would be longer than a file name may be.
QByteArray temporaryBeside(const QByteArray& target)
{
    const QByteArray random = ".XXXXXX";
    const qsizetype slash = target.lastIndexOf('/');
    QByteArray name = target.mid(slash + 1);
    name.truncate(NAME_MAX - random.size());
    return target.left(slash + 1) + name + random;
}

// Lines are nearly always ASCII: widened into the storage the text already has, they cost no
// allocation. Anything else goes through the UTF-8 decoder.
void decodeInto(QString& text, const char* bytes, qsizetype size)
{
    text.resize(size);
    char16_t* const out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = uchar(bytes[i]);
        if (byte >= 0x80) {
            text = QString::fromUtf8(bytes, size);
            return;
        }
        out[i] = byte;
    }
}

} // namespace

TextInputStream::TextInputStream(const QString& path) : path_(path)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer; the type is checked once it is open.
    fd_.reset(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd_.isOpen()) {
        throw IOException(errno, path_);
    }
    struct stat info {};
    if (::fstat(fd_.get(), &info) != 0) {
        throw IOException(errno, path_);
    }
    if (!S_ISREG(info.st_mode)) {
        refuseNotRegular(info.st_mode, path_);
    }
    size_ = info.st_size;
}

bool TextInputStream::fill()
{
    if (eof_) {
        return false;
    }
    buffer_.remove(0, position_);
    position_ = 0;
    // What another process adds after the open is not read: a file that grows as fast as it is
    // read would never end.
    const auto wanted = qsizetype(std::min<qint64>(chunkSize, size_ - consumed_));
    if (wanted <= 0) {
        eof_ = true;
        return false;
    }
    const qsizetype kept = buffer_.size();
    buffer_.resize(kept + wanted);
    ssize_t count;
    do {
        count = ::read(fd_.get(), buffer_.data() + kept, size_t(wanted));
    } while (count < 0 && errno == EINTR);
    if (count < 0) {
        const int error = errno;
        buffer_.resize(kept);
        throw IOException(error, path_);
    }
    buffer_.resize(kept + count);
    consumed_ += count;
    eof_ = count == 0 || consumed_ >= size_;
    return count > 0;
}

bool TextInputStream::atEnd()
{
    return position_ >= buffer_.size() && !fill();
}

void TextInputStream::readLine(QString& line)
{
    qsizetype end = position_;
    for (;;) {
        const char* const data = buffer_.constData();
        const qsizetype size = buffer_.size();
        while (end < size && data[end] != '\n' && data[end] != '\r') {
            ++end;
        }
        if (end - position_ > maximumLineBytes) {
            throw IOException(EFBIG, path_);
        }
        if (end < size && (data[end] == '\n' || end + 1 < size)) {
            break;
        }
        // No line end yet, or a CR that may be the first half of CR LF: read on.
        const qsizetype offset = end - position_;
        const bool more = fill();
        end = position_ + offset;
        if (!more) {
            break;
        }
    }
    const char* const data = buffer_.constData();
    const qsizetype size = buffer_.size();
    decodeInto(line, data + position_, end - position_);
    position_ = std::min(end + 1, size);
    if (end < size && data[end] == '\r' && position_ < size && data[position_] == '\n') {
        ++position_;
    }
}

QString TextInputStream::readLine()
{
    QString line;
    readLine(line);
    return line;
}

void TextInputStream::close()
{
    fd_.reset();
}

TextOutputStream::TextOutputStream(const QString& path, Device device) : path_(path)
{
    target_ = resolvedTarget(path);
    struct stat existing {};
    if (::stat(target_.constData(), &existing) != 0) {
        if (!createTemporary()) {
            throw IOException(errno, path_);
        }
        giveTemporaryMode(newFileMode());
    } else if (S_ISREG(existing.st_mode)) {
        replaceFile(existing.st_mode & 07777);
    } else if (S_ISCHR(existing.st_mode) && device == Device::WriteInPlace) {
        openDevice();
    } else {
        refuseNotRegular(existing.st_mode, path_);
    }
}

bool TextOutputStream::createTemporary()
{
    QByteArray temporary = temporaryBeside(target_);
    fd_.reset(mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd_.isOpen()) {
        return false;
    }
    route_ = Route::Temporary;
    temporaryPath_ = std::move(temporary);
    return true;
}

void TextOutputStream::giveTemporaryMode(mode_t mode)
{
    if (fchmod(fd_.get(), mode) != 0) {
        failAndAbandon();
    }
}

void TextOutputStream::replaceFile(mode_t mode)
{
    // Opened for writing first: a file that the user may not write is refused, as writing it in
    // place would be, where the rename would replace it.
    UniqueFd target(::open(target_.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!target.isOpen()) {
        throw IOException(errno, path_);
    }
    // It could have been swapped for something else since it was looked at.
    struct stat info {};
    if (::fstat(target.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        refuseNotRegular(info.st_mode, path_);
    }
    if (createTemporary()) {
        target.reset();
        giveTemporaryMode(mode);
        return;
    }
    const int error = errno;
    // A folder that takes no new file (read-only to the user, or immutable) may still hold a file
    // that the user may write: that one is written in place.
    if (error != EACCES && error != EPERM) {
        throw IOException(error, path_);
    }
    fd_ = std::move(target);
    route_ = Route::InPlace;
}

void TextOutputStream::openDevice()
{
    fd_.reset(::open(target_.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd_.isOpen()) {
        throw IOException(errno, path_);
    }
    route_ = Route::Device;
    // The device could have been swapped for something else since it was looked at.
    struct stat info {};
    if (::fstat(fd_.get(), &info) != 0 || !S_ISCHR(info.st_mode)) {
        throw IOException(EINVAL, path_);
    }
}

TextOutputStream::~TextOutputStream()
{
    if (fd_.isOpen()) {
        abandon();
    }
}

// A device's node is not the program's document: it gets no codes.
void TextOutputStream::setMacType(const QString& type)
{
    if (route_ != Route::Device) {
        Files::setMacType(fd_.get(), type);
    }
}

void TextOutputStream::setMacCreator(const QString& creator)
{
    if (route_ != Route::Device) {
        Files::setMacCreator(fd_.get(), creator);
    }
}

void TextOutputStream::write(QStringView text)
{
    buffer_.append(text.toUtf8());
    if (buffer_.size() >= chunkSize) {
        flush();
    }
}

void TextOutputStream::writeLine(QStringView text)
{
    write(text);
    buffer_.append('\n');
}

void TextOutputStream::flush()
{
    qsizetype written = 0;
    while (written < buffer_.size()) {
        const ssize_t count =
            ::write(fd_.get(), buffer_.constData() + written, size_t(buffer_.size() - written));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            failAndAbandon();
        }
        written += count;
    }
    buffer_.clear();
}

void TextOutputStream::close()
{
    if (!fd_.isOpen()) {
        return;
    }
    flush();
    if (route_ == Route::InPlace) {
        // What the file held beyond what was written goes.
        const off_t end = ::lseek(fd_.get(), 0, SEEK_CUR);
        if (end < 0 || ::ftruncate(fd_.get(), end) != 0 || ::fsync(fd_.get()) != 0) {
            failAndAbandon();
        }
    }
    if (route_ != Route::Temporary) {
        // Nothing to rename; a device takes what it is given and has nothing to sync.
        if (!fd_.close()) {
            throw IOException(errno, path_);
        }
        return;
    }
    if (::fsync(fd_.get()) != 0) {
        failAndAbandon();
    }
    if (!fd_.close() || ::rename(temporaryPath_.constData(), target_.constData()) != 0) {
        const int error = errno;
        ::unlink(temporaryPath_.constData());
        throw IOException(error, path_);
    }
}

void TextOutputStream::failAndAbandon()
{
    const int error = errno;
    abandon();
    throw IOException(error, path_);
}

void TextOutputStream::abandon()
{
    fd_.reset();
    if (route_ == Route::Temporary) {
        ::unlink(temporaryPath_.constData());
    }
    buffer_.clear();
}
