#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Reads an HTTP/1.x reply as its bytes arrive, in pieces of any size: the status line, the head,
// then the body as Content-Length or chunked transfer coding frames it, or up to the end of the
// connection. Interim replies (1xx) are passed over. It keeps nothing of the head but what frames
// the body; the caller bounds how much it is given.
class HttpReply {
public:
    void feed(QByteArrayView bytes);

    // The status code of the final reply; 0 until its whole head has been read.
    int status() const { return status_; }
    // The body as far as it arrived, without its chunked framing.
    const QByteArray& body() const { return body_; }
    // The body is whole: nothing more is wanted.
    bool complete() const { return state_ == State::Complete; }
    // The bytes are no HTTP reply, or broke its framing: nothing more is read.
    bool failed() const { return state_ == State::Failed; }

private:
    enum class State {
        StatusLine,
        Head,
        Body,
        ChunkSize,
        ChunkData,
        ChunkEnd,
        Trailer,
        Complete,
        Failed,
    };

    bool takeLine(QByteArrayView& bytes);
    void readLine();
    void readStatusLine();
    void readHeader();
    void readChunkSize();
    void startBody();
    void readBody(QByteArrayView& bytes);

    State state_ = State::StatusLine;
    int status_ = 0;
    // The line being read, without its line end once it is whole.
    QByteArray line_;
    // What the head being read says.
    int headStatus_ = 0;
    qint64 contentLength_ = -1;
    bool transferCoded_ = false;
    bool chunked_ = false;
    // What is left of the body or of the chunk being read; -1 for a body up to the end.
    qint64 left_ = -1;
    QByteArray body_;
};
