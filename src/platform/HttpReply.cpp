#include "HttpReply.h"

#include <QList>
#include <algorithm>
#include <cctype>

namespace {

// A number of at most digits digits in base 10 or 16, without sign or blanks; -1 for anything
// else.
qint64 numberIn(QByteArrayView text, int base, qsizetype digits)
{
    const bool allDigits = std::all_of(text.begin(), text.end(), [base](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return base == 16 ? std::isxdigit(byte) != 0 : std::isdigit(byte) != 0;
    });
    if (text.isEmpty() || text.size() > digits || !allDigits) {
        return -1;
    }
    return text.toLongLong(nullptr, base);
}

} // namespace

void HttpReply::feed(QByteArrayView bytes)
{
    while (!bytes.isEmpty() && !complete() && !failed()) {
        if (state_ == State::Body || state_ == State::ChunkData) {
            readBody(bytes);
        } else if (takeLine(bytes)) {
            readLine();
            line_.clear();
        }
    }
}

// Takes bytes up to a line end into the line; true once it is whole. A line may end in CR LF or
// in a lone LF.
bool HttpReply::takeLine(QByteArrayView& bytes)
{
    const qsizetype end = bytes.indexOf('\n');
    if (end < 0) {
        line_ += bytes;
        bytes = {};
        return false;
    }
    line_ += bytes.first(end);
    bytes = bytes.sliced(end + 1);
    if (line_.endsWith('\r')) {
        line_.chop(1);
    }
    return true;
}

void HttpReply::readLine()
{
    switch (state_) {
    case State::StatusLine:
        readStatusLine();
        break;
    case State::Head:
        if (line_.isEmpty()) {
            startBody();
        } else {
            readHeader();
        }
        break;
    case State::ChunkSize:
        readChunkSize();
        break;
    case State::ChunkEnd:
        state_ = line_.isEmpty() ? State::ChunkSize : State::Failed;
        break;
    case State::Trailer:
        if (line_.isEmpty()) {
            state_ = State::Complete;
        }
        break;
    case State::Body:
    case State::ChunkData:
    case State::Complete:
    case State::Failed:
        break;
    }
}

// "HTTP/1.1 200 OK": a version, a space, three digits, then the end or a space and a reason.
void HttpReply::readStatusLine()
{
    const QByteArrayView line(line_);
    const qsizetype space = line.indexOf(' ');
    const QByteArrayView rest = space < 0 ? QByteArrayView() : line.sliced(space + 1);
    const qint64 code = numberIn(rest.first(std::min<qsizetype>(3, rest.size())), 10, 3);
    if (!line.startsWith("HTTP/") || rest.size() < 3 || code < 0 ||
        (rest.size() > 3 && rest[3] != ' ')) {
        state_ = State::Failed;
        return;
    }
    headStatus_ = int(code);
    contentLength_ = -1;
    transferCoded_ = false;
    chunked_ = false;
    state_ = State::Head;
}

// Only what frames the body counts; other headers, and lines that are no header, are passed over.
void HttpReply::readHeader()
{
    const qsizetype colon = line_.indexOf(':');
    if (colon <= 0) {
        return;
    }
    const QByteArray name = line_.first(colon).trimmed().toLower();
    const QByteArray value = line_.sliced(colon + 1).trimmed();
    if (name == "content-length") {
        const qint64 length = numberIn(value, 10, 18);
        // A length that cannot be read, or two that differ, leave the body's end unknown.
        if (length < 0 || (contentLength_ >= 0 && length != contentLength_)) {
            state_ = State::Failed;
            return;
        }
        contentLength_ = length;
    } else if (name == "transfer-encoding") {
        // The last coding says how the body ends: chunked, or with the connection.
        transferCoded_ = true;
        chunked_ = value.split(',').constLast().trimmed().toLower() == "chunked";
    }
}

void HttpReply::readChunkSize()
{
    // "1a" or "1a;name=value": the size in hexadecimal, then extensions, which are passed over.
    const qsizetype extension = line_.indexOf(';');
    const QByteArrayView size =
        QByteArrayView(line_).first(extension < 0 ? line_.size() : extension);
    const qint64 bytes = numberIn(size.trimmed(), 16, 15);
    if (bytes < 0) {
        state_ = State::Failed;
    } else if (bytes == 0) {
        state_ = State::Trailer;
    } else {
        left_ = bytes;
        state_ = State::ChunkData;
    }
}

void HttpReply::startBody()
{
    // An interim reply (100 Continue, 103 Early Hints): the final one follows.
    if (headStatus_ < 200 && headStatus_ != 101) {
        state_ = State::StatusLine;
        return;
    }
    status_ = headStatus_;
    if (status_ < 200 || status_ == 204 || status_ == 304) {
        state_ = State::Complete;
    } else if (transferCoded_) {
        left_ = -1;
        state_ = chunked_ ? State::ChunkSize : State::Body;
    } else if (contentLength_ >= 0) {
        left_ = contentLength_;
        state_ = left_ == 0 ? State::Complete : State::Body;
    } else {
        left_ = -1;
        state_ = State::Body;
    }
}

void HttpReply::readBody(QByteArrayView& bytes)
{
    if (left_ < 0) {
        body_ += bytes;
        bytes = {};
        return;
    }
    const qsizetype taken = std::min<qint64>(left_, bytes.size());
    body_ += bytes.first(taken);
    bytes = bytes.sliced(taken);
    left_ -= taken;
    if (left_ == 0) {
        state_ = state_ == State::ChunkData ? State::ChunkEnd : State::Complete;
    }
}
