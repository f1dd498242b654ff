/*
 * Feeds raw reply bytes to HttpReply and checks the status, the body, and whether the reply is
 * complete or has failed. Each row of the table goes through two parsers, one given all the bytes
 * at once and one given them one at a time. Both have to end in the same state, so no result may
 * depend on where the bytes are split.
 */
#include "platform/HttpReply.h"

#include <gtest/gtest.h>

TEST(HttpReplyTest, ReadsStatusAndBodyHoweverTheBytesArePieced)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        // Stays 0 until a whole head has been accepted: a cut or malformed head, one with a bad
        // Content-Length included, gives 0, and an interim 100 or 103 is passed over.
        int status;
        QByteArray body;
        // False without a failure means that more bytes could still belong to the reply, as with a
        // body that runs to the end of the connection.
        bool complete;
        bool failed = false;
    };
    // Chunked framing wins over Content-Length, so a length of 3 still gives "abcd". A chunk's
    // extension, the trailers and the bytes after the end stay out of the body. An error among the
    // chunks comes after the head, so the status 200 and the body read so far remain. The chunk
    // size 1000000000000000 is hexadecimal, 2 to the power of 60, and is refused although it fits
    // in 64 bits.
    const Case cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 200, "hello", true},
        {"length, more bytes after it", "HTTP/1.1 200 OK\r\ncontent-length: 2\r\n\r\nhello", 200,
         "he", true},
        {"length, two that agree",
         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\nhi", 200, "hi", true},
        {"length 0", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\nx", 200, "", true},
        {"up to the end", "HTTP/1.0 200 OK\r\nServer: x\r\n\r\nhello", 200, "hello", false},
        {"lone line feeds", "HTTP/1.1 200 OK\nContent-Length: 2\n\nhi", 200, "hi", true},
        {"no reason", "HTTP/1.1 200\r\n\r\nhi", 200, "hi", false},
        {"chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n"
         "6;name=value\r\n world\r\n0\r\nTrailer: t\r\n\r\nafter",
         200, "hello world", true},
        {"chunked, capital hex and names",
         "HTTP/1.1 200 OK\r\nTRANSFER-ENCODING: Chunked\r\n\r\n"
         "A\r\n0123456789\r\n0\r\n\r\n",
         200, "0123456789", true},
        {"chunked over a length",
         "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: "
         "chunked\r\n\r\n4\r\nabcd\r\n0\r\n\r\n",
         200, "abcd", true},
        {"chunked, cut", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n8\r\nabc", 200,
         "abc", false},
        {"other coding, up to the end",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n"
         "Content-Length: 1\r\n\r\nabc",
         200, "abc", false},
        {"interim replies first",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Hints\r\nLink: x\r\n"
         "\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
         200, "ok", true},
        {"no body by its status", "HTTP/1.1 204 No Content\r\n\r\nhello", 204, "", true},
        {"error page", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope", 404, "nope",
         true},
        {"redirection", "HTTP/1.1 301 Moved\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n", 301, "",
         true},
        {"head cut", "HTTP/1.1 200 OK\r\nContent-Le", 0, "", false},
        {"status line cut", "HTTP/1.1 20", 0, "", false},
        {"no HTTP", "SSH-2.0-Server\r\n", 0, "", false, true},
        {"no status", "HTTP/1.1 OK\r\n\r\nhello", 0, "", false, true},
        {"four digits", "HTTP/1.1 2000 OK\r\n\r\nhello", 0, "", false, true},
        {"two digits", "HTTP/1.1 20 OK\r\n\r\nhello", 0, "", false, true},
        {"length not a number", "HTTP/1.1 200 OK\r\nContent-Length: 5x\r\n\r\nhello", 0, "", false,
         true},
        {"length with a sign", "HTTP/1.1 200 OK\r\nContent-Length: +5\r\n\r\nhello", 0, "", false,
         true},
        {"two lengths that differ",
         "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 4\r\n"
         "\r\nhello",
         0, "", false, true},
        {"chunk size not a number",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
         "zz\r\nhello",
         200, "", false, true},
        {"chunk too long for its size",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
         "2\r\nhiX\r\n0\r\n\r\n",
         200, "hi", false, true},
        {"chunk size beyond reason",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
         "1000000000000000\r\nx",
         200, "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpReply whole;
        whole.feed(c.bytes);
        HttpReply bytewise;
        for (qsizetype i = 0; i < c.bytes.size(); ++i) {
            // Splits every CR LF pair, name and number, and goes on feeding after the reply is
            // complete or has failed, which must change nothing.
            bytewise.feed(QByteArrayView(c.bytes).sliced(i, 1));
        }
        for (const HttpReply* reply : {&whole, &bytewise}) {
            EXPECT_EQ(reply->status(), c.status);
            EXPECT_EQ(reply->body(), c.body);
            EXPECT_EQ(reply->complete(), c.complete);
            EXPECT_EQ(reply->failed(), c.failed);
        }
    }
}
