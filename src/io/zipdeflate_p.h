#pragma once

// Internal: compression of a zip entry while its file is still being written.

#include <QByteArray>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace kita::zipdeflate {

// An entry's data in the raw deflate form a zip archive stores, with the CRC-32
// and the size of the uncompressed bytes.
struct Deflated
{
    QByteArray data;
    quint32 crc = 0;
    quint64 size = 0;
    bool ok = false;
};

// Compresses the pieces of one file in a thread of its own, in the order they
// are fed, so that the compression runs beside the writing of the file. A file
// may also be compressed in consecutive parts by several of them: every part but
// the last ends on a byte boundary without closing the stream, and the parts'
// data one after the other (append) are the entry data of the whole file.
class StreamDeflater
{
public:
    explicit StreamDeflater(int level, bool lastPart = true);
    ~StreamDeflater();
    StreamDeflater(const StreamDeflater &) = delete;
    StreamDeflater &operator=(const StreamDeflater &) = delete;

    void feed(std::string piece);
    // Waits for the compression of everything fed and hands the result over.
    Deflated finish();

private:
    void run();

    int m_level;
    bool m_lastPart;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::string> m_queue;
    bool m_done = false;
    bool m_threaded = false;
    Deflated m_result;
    std::thread m_thread;
};

// Appends the data of the next part of a file to the data of the parts before.
void append(Deflated &whole, const Deflated &part);

// CRC-32 of a file's bytes and its size; false when it cannot be read.
bool fileCrc(const QString &path, quint32 *crc, quint64 *size);

} // namespace kita::zipdeflate
