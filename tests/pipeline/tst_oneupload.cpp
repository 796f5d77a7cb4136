// SPDX-FileCopyrightText: 2026 The Pixpress authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pipeline/queueoftest.h"

#include "support/certificates.h"

#include <QFile>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace pixpress;
using namespace pixpress::test;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype small = 1000;    // sent together with the head
constexpr qsizetype large = 8 << 20; // more than the buffers of both sides hold
constexpr qsizetype whole = -1;      // the moment when a request is complete
constexpr qsizetype largestAnswer = 8 << 20;

const QString lost = u"The network connection was lost."_s;
const QString invalid = u"Invalid server response"_s;
const QString late = u"The request timed out."_s;
const QString tooLarge = u"The server's answer is too large."_s;
const QString completed = u"completed"_s;

enum class Then { close, reset, stay, repeat };

/// What a server does to one request, in place of answering it.
struct Misdeed
{
    QByteArray method = "POST"; ///< Of the request: the upload, or the fetch of the output.
    qsizetype after = whole;    ///< So many bytes of it.
    QByteArray says = {};
    Then then = Then::close;
    QByteArray more = {}; ///< To repeat.
    qsizetype pictureSize = small;
    HttpLimits limits = {.largestAnswer = largestAnswer};
};

bool isWhole(const QByteArray &received)
{
    const qsizetype head = received.indexOf("\r\n\r\n");
    const QByteArray field = "\r\nContent-Length: ";
    const qsizetype length = received.indexOf(field);
    const qsizetype body =
        length < 0 || length > head
            ? 0
            : received.mid(length + field.size(), 20).split('\r').value(0).toLongLong();
    return head >= 0 && received.size() >= head + 4 + body;
}

/// The highest memory use of this process, in bytes, since the last call.
qint64 peakMemory()
{
    QFile status(u"/proc/self/status"_s);
    qint64 peak = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').value(0).toLongLong() << 10;
    }
    QFile reset(u"/proc/self/clear_refs"_s);
    if (reset.open(QIODevice::WriteOnly))
        reset.write("5");
    return peak;
}

// Without it the next request might go to the connection that the server is about to close.
const std::pair<QByteArray, QByteArray> closing("Connection", "close");

QByteArray gzip()
{
    return QByteArray::fromHex("1f8b0800000000000203cb2f2d29282d01009e14decc06000000");
}

} // namespace

Q_DECLARE_METATYPE(Misdeed)

class OneUploadTest : public QObject, private QueueOfTest
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void initTestCase() { m_certificates.make(u"server"_s, "IP:127.0.0.1"); }
    void init();
    void cleanup() { removeQueue(); }

    void misdeed_costsOneUpload_data();
    void misdeed_costsOneUpload();
    void unaskedAnswer_isNobodys_data();
    void unaskedAnswer_isNobodys();
    void unreachableServer_isTriedOnce();

private:
    void useLimits(HttpLimits limits, const QUrl &baseURL);
    void misbehave(const Misdeed &misdeed);
    void uploads();
    void silences();
    void answers();
    void fetches();

    Certificates m_certificates;
    int m_posts = 0;
};

void OneUploadTest::initTestCase_data()
{
    QTest::addColumn<bool>("secure");
    QTest::newRow("http") << false;
    QTest::newRow("https") << true;
}

void OneUploadTest::init()
{
    QFETCH_GLOBAL(const bool, secure);
    if (secure)
        makeQueue(m_certificates.server(u"server"_s), m_certificates.authority());
    else
        makeQueue();
}

void OneUploadTest::useLimits(HttpLimits limits, const QUrl &baseURL)
{
    limits.caBundle = m_authority;
    m_queue = std::make_unique<CompressionQueue>(
        *m_settings, ServiceConfig{.baseURL = baseURL, .limits = limits});
    m_queue->setQuotaTracker(m_tracker.get());
}

/// Has the server do the misdeed to the first request of its method, and answer all others, each on
/// a connection of its own.
void OneUploadTest::misbehave(const Misdeed &misdeed)
{
    m_posts = 0;
    m_server->setRaw([=, this, found = false](QTcpSocket &socket,
                                              const QByteArray &received) mutable {
        // No picture has "POST /". A piece of TLS is small: the whole is not searched for each.
        const qsizetype searched = socket.property("searched").toLongLong();
        m_posts +=
            static_cast<int>(received.sliced(std::max<qsizetype>(searched - 5, 0)).count("POST /"));
        socket.setProperty("searched", received.size());
        if (!found && received.startsWith(misdeed.method)) {
            found = true;
            socket.setProperty("role", u"victim"_s);
        }
        const bool isDue =
            misdeed.after == whole ? isWhole(received) : received.size() >= misdeed.after;
        if (socket.property("role").isValid()) {
            if (socket.property("role") != u"victim"_s || !isDue)
                return;
            socket.setProperty("role", u"done"_s);
            if (misdeed.then == Then::stay && misdeed.after != whole)
                socket.setReadBufferSize(1);
            socket.write(misdeed.says);
            socket.flush();
            if (misdeed.then == Then::close)
                socket.disconnectFromHost();
            if (misdeed.then == Then::reset)
                socket.abort();
            if (misdeed.then == Then::repeat) {
                auto *timer = new QTimer(&socket);
                connect(timer, &QTimer::timeout, &socket, [&socket, more = misdeed.more] {
                    if (socket.bytesToWrite() == 0)
                        socket.write(more);
                });
                timer->start(1ms);
            }
            return;
        }
        if (!isWhole(received))
            return;
        Answer answer = received.startsWith("POST") ? shrinkAnswer(m_server->url(u"/output"_s))
                                                    : Answer{.body = "output"};
        answer.headers.append({QByteArray("Connection"), QByteArray("close")});
        socket.write(toBytes(answer));
        socket.disconnectFromHost();
    });
}

void OneUploadTest::misdeed_costsOneUpload_data()
{
    QTest::addColumn<Misdeed>("misdeed");
    QTest::addColumn<QString>("sentence");
    uploads();
    silences();
    answers();
    fetches();
}

void OneUploadTest::uploads()
{
    const auto row = [](const char *name, const Misdeed &misdeed, const QString &sentence) {
        QTest::newRow(name) << misdeed << sentence;
    };
    row("drop at the head", {.after = 1, .pictureSize = large}, lost);
    row("reset at the head", {.after = 1, .then = Then::reset, .pictureSize = large}, lost);
    row("drop amid the upload", {.after = 1 << 20, .pictureSize = large}, lost);
    row("reset amid the upload", {.after = 1 << 20, .then = Then::reset, .pictureSize = large},
        lost);
    row("drop after the upload", {}, lost);
    row("reset after the upload", {.then = Then::reset}, lost);
    row("drop after a large upload", {.pictureSize = large}, lost);
    row("refused amid the upload",
        {.after = 1 << 20,
         .says = toBytes({.status = 413, .headers = {closing}}),
         .pictureSize = large},
        u"File exceeds 500 MB limit"_s);
    row("refused amid the upload, with the reason",
        {.after = 1 << 20,
         .says = toBytes({.status = 413,
                          .body = R"({"error":"Large","message":"Too large."})",
                          .headers = {closing}}),
         .pictureSize = large},
        u"API error (413): Too large."_s);
    row("refused at the head",
        {.after = 1, .says = toBytes({.status = 401, .headers = {closing}}), .pictureSize = large},
        u"Invalid API key"_s);
    row("accepted at the head",
        {.after = 1, .says = toBytes(shrinkAnswer(QUrl(u"/output"_s))), .pictureSize = large},
        lost);
}

void OneUploadTest::silences()
{
    const auto row = [](const char *name, Misdeed misdeed, bool silent = true) {
        if (silent)
            misdeed.limits.longestSilence = 2s;
        else
            misdeed.limits.longestTransfer = 5s;
        misdeed.then = silent ? Then::stay : Then::repeat;
        QTest::newRow(name) << misdeed << late;
    };
    row("silence at the head", {.after = 1, .pictureSize = large});
    row("silence amid the upload", {.after = 1 << 20, .pictureSize = large});
    row("silence after the upload", {});
    row("silence after an interim answer", {.says = "HTTP/1.1 100 Continue\r\n\r\n"});
    row("silence in the status line", {.says = "HTTP/1.1 20"});
    row("silence in the head", {.says = "HTTP/1.1 201 Created\r\nLoca"});
    row("silence in the body", {.says = "HTTP/1.1 201 Created\r\nContent-Length: 9\r\n\r\n{"});
    row("silence in a chunk",
        {.says = "HTTP/1.1 201 Created\r\nTransfer-Encoding: chunked\r\n\r\n9\r\n{"});
    row("silence instead of the fetch's answer", {.method = "GET"});
    row("silence in the fetch's status line", {.method = "GET", .says = "HTTP/1.1 20"});
    row("silence in the fetch's head", {.method = "GET", .says = "HTTP/1.1 200 OK\r\nContent"});
    row("silence in the fetch's answer",
        {.method = "GET", .says = "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nou"});
    row("trickle of bytes", {.says = "HTTP/1.1 201 Created\r\n\r\n", .more = " "}, false);
    row("trickle of interim answers", {.more = "HTTP/1.1 100 Continue\r\n\r\n"}, false);
    row("trickle of the output", {.method = "GET", .says = "HTTP/1.1 200 OK\r\n\r\n", .more = " "},
        false);
}

void OneUploadTest::answers()
{
    const auto row = [](const char *name, const QByteArray &says, const QString &sentence,
                        const QByteArray &more = {}) {
        const Then then = more.isEmpty() ? Then::close : Then::repeat;
        QTest::newRow(name) << Misdeed{.says = says, .then = then, .more = more} << sentence;
    };
    const QString noJson = u"The service's answer is not a JSON object."_s;
    const QByteArray created = "HTTP/1.1 201 Created\r\nConnection: close\r\nLocation: /output\r\n";
    const QByteArray json = shrinkAnswer(QUrl(u"/output"_s)).body;
    const QByteArray length = "Content-Length: " + QByteArray::number(json.size()) + "\r\n";
    row("half a status line", "HTTP/1.1 2", lost);
    row("half a head", "HTTP/1.1 201 Created\r\nLocation: /out", lost);
    row("half a body", created + length + "\r\n" + json.left(20), lost);
    row("length too long", created + "Content-Length: 999\r\n\r\n" + json, lost);
    row("length too short", created + "Content-Length: 9\r\n\r\n" + json, noJson);
    row("length of 0", created + "Content-Length: 0\r\n\r\n" + json, noJson);
    row("no length", created + "\r\n" + json, completed);
    row("negative length", created + "Content-Length: -9\r\n\r\n" + json, invalid);
    row("length that is no number", created + "Content-Length: x\r\n\r\n" + json, invalid);
    row("length beyond all numbers",
        created + "Content-Length: 99999999999999999999999\r\n\r\n" + json, completed);
    row("length beyond the limit", created + "Content-Length: 9999999999\r\n\r\n" + json, lost);
    const QByteArray chunked = created + "Transfer-Encoding: chunked\r\n\r\n";
    const QByteArray chunk = QByteArray::number(json.size(), 16) + "\r\n" + json + "\r\n";
    row("chunks", chunked + chunk + "0\r\n\r\n", completed);
    row("chunks without an end", chunked + chunk, lost);
    row("half a chunk", chunked + chunk.left(30), lost);
    row("chunk of no length", chunked + "zz\r\n" + json, lost);
    row("chunk beyond all numbers", chunked + "ffffffffffffffffffffff\r\n" + json, lost);
    row("gzip", created + "Content-Encoding: gzip\r\n\r\n" + gzip(), noJson);
    const QByteArray good = created + length + "\r\n" + json;
    row("100", "HTTP/1.1 100 Continue\r\n\r\n" + good, completed);
    row("103", "HTTP/1.1 103 Early Hints\r\nLink: x\r\n\r\n" + good, completed);
    row("300 times 103", QByteArray("HTTP/1.1 103 Early Hints\r\n\r\n").repeated(300) + good,
        completed);
    row("101", "HTTP/1.1 101 Switching Protocols\r\n\r\n" + good,
        u"API error (101): Unknown error"_s);
    row("endless 103", {}, tooLarge,
        QByteArray("HTTP/1.1 103 Early Hints\r\nLink: x\r\n\r\n").repeated(1000));
    row("endless head", created, tooLarge, QByteArray("X-Much: more and more\r\n").repeated(1000));
    row("endless line", created + "X-Long: ", tooLarge, QByteArray(50'000, 'x'));
    row("endless body", created + "\r\n", tooLarge, QByteArray(500'000, 'x'));
    row("endless chunks", chunked, tooLarge, QByteArray("5\r\nxxxxx\r\n").repeated(20'000));
    row("other protocol", "SSH-2.0-OpenSSH_9.2\r\n\r\n", invalid);
    row("zeros", QByteArray(5000, '\0'), invalid);
    row("page without a head", "<!DOCTYPE html><title>Router</title>", invalid);
    row("HTTP/0.9", "{}\n", invalid);
    row("status of another kind",
        "HTTP/1.1 999 What\r\nConnection: close\r\nContent-Length: 0\r\n\r\n",
        u"API error (999): Unknown error"_s);
    row("answer twice at once", good + good, completed);
    const auto location = [&](const char *name, const QByteArray &to, const QString &sentence) {
        row(name, "HTTP/1.1 201 Created\r\nConnection: close\r\n" + to + length + "\r\n" + json,
            sentence);
    };
    const QString notSecure =
        u"The server named an address that is not secure, so nothing was sent there."_s;
    location("no location", {}, invalid);
    location("empty location", "Location:\r\n", invalid);
    location("location that is no address", "Location: http://[\r\n", invalid);
    location("location on another host", "Location: http://example.com/x\r\n", notSecure);
    location("location with credentials on another host",
             "Location: http://somebody:secret@example.com/x\r\n", notSecure);
    location("location of a foreign scheme", "Location: ftp://127.0.0.1/x\r\n", notSecure);
    location("location on the disk", "Location: file:///etc/passwd\r\n", notSecure);
    location("location with its content", "Location: data:,output\r\n", notSecure);
    location("location without a host", "Location: https:///x\r\n", invalid);
    location("two locations", "Location: /output\r\nLocation: /other\r\n", invalid);
    location("relative location", "Location: output\r\n", completed);
}

void OneUploadTest::fetches()
{
    const auto row = [](const char *name, const QByteArray &says, const QString &sentence,
                        Then then = Then::close, const QByteArray &more = {}) {
        QTest::newRow(name) << Misdeed{.method = "GET", .says = says, .then = then, .more = more}
                            << sentence;
    };
    const QByteArray ok = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
    row("fetch dropped", {}, lost);
    row("fetch reset", {}, lost, Then::reset);
    row("half an output", ok + "Content-Length: 6\r\n\r\nout", lost);
    row("half a chunked output", ok + "Transfer-Encoding: chunked\r\n\r\n6\r\nout", lost);
    row("gzip output", ok + "Content-Encoding: gzip\r\n\r\n" + gzip(), invalid);
    row("output in a transfer coding",
        ok + "Transfer-Encoding: gzip, chunked\r\n\r\n1a\r\n" + gzip() + "\r\n0\r\n\r\n", invalid);
    row("endless output", ok + "\r\n", tooLarge, Then::repeat, QByteArray(500'000, 'x'));
    row("output as garbage", QByteArray(5000, '\xff'), invalid);
}

void OneUploadTest::misdeed_costsOneUpload()
{
    QFETCH(const Misdeed, misdeed);
    QFETCH(const QString, sentence);
    useLimits(misdeed.limits, m_server->url());
    misbehave(misdeed);
    const QByteArray picture(misdeed.pictureSize, 'p');
    const QList<QUrl> files{file(u"1.png"_s, picture), file(u"2.png"_s, picture)};
    [[maybe_unused]] const qint64 before = (peakMemory(), peakMemory());
    add(files);
    QTRY_VERIFY_WITH_TIMEOUT(m_queue->activeTasks() == 0, 60'000);

    QCOMPARE(statuses(), QStringList({sentence, completed}));
    QCOMPARE(m_posts, 2);
    QVERIFY(m_server->connections <= 4);
    QCOMPARE(contentOf(u"1.png"_s), picture);
    QCOMPARE(contentOf(u"1-pixpress.png"_s) == "(no such file)", sentence != completed);
    QCOMPARE(contentOf(u"2-pixpress.png"_s), "output");
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    const qint64 more = peakMemory() - before;
    QVERIFY2(more < 100 << 20, qPrintable(QString::number(more)));
#endif
}

void OneUploadTest::unaskedAnswer_isNobodys_data()
{
    QTest::addColumn<bool>("afterTheFetch");
    QTest::addColumn<bool>("together");
    QTest::newRow("with the upload's answer") << false << true;
    QTest::newRow("after the upload's answer") << false << false;
    QTest::newRow("with the output") << true << true;
    QTest::newRow("after the output") << true << false;
}

void OneUploadTest::unaskedAnswer_isNobodys()
{
    QFETCH(const bool, afterTheFetch);
    QFETCH(const bool, together);
    const QByteArray fake = afterTheFetch ? toBytes(shrinkAnswer(m_server->url(u"/fake"_s), 499))
                                          : toBytes({.body = "fake"});
    int requests = 0;
    m_posts = 0;
    m_server->setRaw([&](QTcpSocket &socket, const QByteArray &received) {
        const QByteArray request = received.mid(socket.property("answered").toLongLong());
        if (!isWhole(request))
            return;
        socket.setProperty("answered", received.size());
        const bool isUpload = request.startsWith("POST /shrink");
        m_posts += isUpload ? 1 : 0;
        QByteArray answer = isUpload ? toBytes(shrinkAnswer(m_server->url(u"/output"_s)))
                                     : toBytes({.body = "output"});
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        const bool lies = ++requests == (afterTheFetch ? 2 : 1);
        if (lies && together)
            answer += fake;
        socket.write(answer);
        socket.flush();
        if (lies && !together)
            socket.write(fake);
        socket.flush(); // before the client, which is on this thread, can go on
    });
    add({file(u"1.png"_s), file(u"2.png"_s)});
    QTRY_VERIFY_WITH_TIMEOUT(m_queue->activeTasks() == 0, 60'000);
    QCOMPARE(statuses(), QStringList({completed, completed}));
    QCOMPARE(m_posts, 2);
    QCOMPARE(requests, 4);
    QCOMPARE(contentOf(u"1-pixpress.png"_s), "output");
    QCOMPARE(contentOf(u"2-pixpress.png"_s), "output");
    QCOMPARE(m_tracker->currentCount(), 0);
}

void OneUploadTest::unreachableServer_isTriedOnce()
{
    const QUrl gone = ScriptedServer().url();
    useLimits({}, gone);
    add({file(u"1.png"_s), file(u"2.png"_s)});
    const QString sentence = u"Could not connect to the server."_s;
    QTRY_COMPARE_WITH_TIMEOUT(statuses(), QStringList({sentence, sentence}), 60'000);
    QCOMPARE(m_server->connections, 0);
}

QTEST_GUILESS_MAIN(OneUploadTest)
#include "tst_oneupload.moc"
