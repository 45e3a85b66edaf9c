/*
 * Compresses a file's bytes to raw deflate data while the file is still being written, and takes
 * the CRC-32 and size of a file on disk. feed puts pieces into a queue under m_mutex; run takes
 * them out, in a thread of its own or, when none could be started, inside finish. finish has to
 * come after the last feed, since it sets m_done and run then ends the data with the piece that
 * empties the queue.
 */
#include "io/zipdeflate_p.h"

#include <QFile>
#include <zlib.h>

namespace kita::zipdeflate {

StreamDeflater::StreamDeflater(int level, bool lastPart) : m_level(level), m_lastPart(lastPart)
{
    // Without a thread the pieces wait in the queue and finish compresses them.
    try {
        m_thread = std::thread([this] { run(); });
        m_threaded = true;
    } catch (...) {
        m_threaded = false;
    }
}

StreamDeflater::~StreamDeflater()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Without this flag run would go on waiting for pieces and the join below would never
        // return. Pieces still queued are compressed first and their result is dropped.
        m_done = true;
    }
    m_cv.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void StreamDeflater::feed(std::string piece)
{
    if (piece.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(piece));
    }
    m_cv.notify_one();
}

Deflated StreamDeflater::finish()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
    }
    m_cv.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    else if (!m_threaded)
        run();
    m_threaded = true; // run once only
    return std::move(m_result);
}

void StreamDeflater::run()
{
    z_stream z{};
    // Raw deflate (no zlib header), the form zip entries hold, with the memory
    // level libzip compresses with, so both give the same entry data.
    if (deflateInit2(&z, m_level, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    Deflated r;
    uLong crc = crc32(0L, Z_NULL, 0);
    bool ok = true;
    char out[1 << 16];
    for (;;) {
        std::string piece;
        bool last = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cv.wait(lock, [this] { return m_done || !m_queue.empty(); });
            if (!m_queue.empty()) {
                piece = std::move(m_queue.front());
                m_queue.pop_front();
            }
            // m_done may be set after the queue was drained; run then wakes with an empty piece,
            // which adds no bytes but still carries the closing flush.
            last = m_done && m_queue.empty();
        }
        crc = crc32_z(crc, reinterpret_cast<const Bytef *>(piece.data()), piece.size());
        r.size += piece.size();
        z.next_in = reinterpret_cast<Bytef *>(piece.data());
        z.avail_in = uInt(piece.size());
        const int flush = !last ? Z_NO_FLUSH : m_lastPart ? Z_FINISH : Z_SYNC_FLUSH;
        int rc = Z_OK;
        do {
            z.next_out = reinterpret_cast<Bytef *>(out);
            z.avail_out = sizeof out;
            rc = deflate(&z, flush);
            // Z_BUF_ERROR, which zlib returns when a call could make no progress, does not end the
            // stream and is left to the loop condition.
            if (rc == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            r.data.append(out, qsizetype(sizeof out - z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
        // (a sync flush is complete once deflate leaves output space unused)
        if (!ok || last)
            break;
    }
    deflateEnd(&z);
    r.crc = quint32(crc);
    r.ok = ok;
    m_result = std::move(r);
}

void append(Deflated &whole, const Deflated &part)
{
    // An empty whole starts with ok false, so combining would mark the result as failed; the first
    // part is therefore taken over as it is.
    if (whole.size == 0 && whole.data.isEmpty()) {
        whole = part;
        return;
    }
    whole.data += part.data;
    whole.crc = quint32(crc32_combine(whole.crc, part.crc, z_off_t(part.size)));
    whole.size += part.size;
    whole.ok = whole.ok && part.ok;
}

bool fileCrc(const QString &path, quint32 *crc, quint64 *size)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    uLong c = crc32(0L, Z_NULL, 0);
    quint64 n = 0;
    QByteArray buf(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = f.read(buf.data(), buf.size());
        if (got < 0)
            return false;
        if (got == 0)
            break;
        c = crc32_z(c, reinterpret_cast<const Bytef *>(buf.constData()), size_t(got));
        n += quint64(got);
    }
    *crc = quint32(c);
    *size = n;
    return true;
}

} // namespace kita::zipdeflate
