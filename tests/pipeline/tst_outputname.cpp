// SPDX-FileCopyrightText: 2026 The Pixpress authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pipeline/files.h"
#include "pipeline/outputname.h"

#include "pipeline/folder.h"
#include "support/faults/faults.h"

#include <QDir>
#include <QTest>

using namespace pixpress;
using namespace pixpress::test;
using namespace Qt::StringLiterals;

class OutputNameTest : public QObject, private FolderOfTest
{
    Q_OBJECT

private Q_SLOTS:
    void init() { makeFolder(); }
    void cleanup() { removeFolder(); }

    void output_getsItsName_data();
    void output_getsItsName();
    void customFolder_getsTheFile_data();
    void customFolder_getsTheFile();
    void customFolderThatIsNone_isTheSourcesOwn_data();
    void customFolderThatIsNone_isTheSourcesOwn();
    void customFolderElsewhere_isNamedBeforeAnythingIsRead_data();
    void customFolderElsewhere_isNamedBeforeAnythingIsRead();
    void outputOfFileInTheRootFolder_staysThere();
    void overwriting_usesTheVerySameAddress();
    void takenName_countsWhateverTakesIt_data();
    void takenName_countsWhateverTakesIt();
    void takenName_ofADanglingLinkIsFree();
    void nameTakenMeanwhile_leavesItsFileAlone_data();
    void nameTakenMeanwhile_leavesItsFileAlone();
    void output_thatCannotBeWrittenFails();
};

void OutputNameTest::output_getsItsName_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<CompressionOptions>("options");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("output");
    const auto row = [](const char *name, const QByteArray &source,
                        const CompressionOptions &options, const QStringList &present,
                        const QByteArray &output) {
        QTest::newRow(name) << QString::fromUtf8(source) << options << present
                            << QString::fromUtf8(output);
    };
    using enum ImageFormat;
    using enum OutputDestination;
    const auto plain = [](OutputDestination destination) {
        return CompressionOptions{.outputDestination = destination};
    };
    const auto to = [](ImageFormat format, OutputDestination destination) {
        return CompressionOptions{
            .convertEnabled = true, .convertFormat = format, .outputDestination = destination};
    };

    row("alongside", "a.png", plain(alongside), {}, "a-pixpress.png");
    row("alongside, name taken", "a.png", plain(alongside), {u"a-pixpress.png"_s},
        "a-pixpress-1.png");
    row("alongside, two names taken", "a.png", plain(alongside),
        {u"a-pixpress.png"_s, u"a-pixpress-1.png"_s}, "a-pixpress-2.png");
    row("alongside, gap in the numbers", "a.png", plain(alongside),
        {u"a-pixpress.png"_s, u"a-pixpress-2.png"_s}, "a-pixpress-1.png");
    row("alongside, only a number taken", "a.png", plain(alongside), {u"a-pixpress-1.png"_s},
        "a-pixpress.png");
    QStringList many{u"a-pixpress.png"_s};
    for (int n = 1; n <= 10; ++n)
        many << u"a-pixpress-%1.png"_s.arg(n);
    row("alongside, eleven names taken", "a.png", plain(alongside), many, "a-pixpress-11.png");
    row("alongside, other letter case taken", "a.png", plain(alongside), {u"A-PIXPRESS.PNG"_s},
        "a-pixpress.png");
    row("alongside, other extension taken", "a.png", plain(alongside), {u"a-pixpress.webp"_s},
        "a-pixpress.png");
    const QByteArray longest(251, 'a'); // with an extension of three letters
    row("alongside, longest name", longest + ".png", plain(alongside), {},
        longest.first(242) + "-pixpress.png");
    row("alongside, longest name taken", longest + ".png", plain(alongside),
        {QString::fromLatin1(longest.first(242) + "-pixpress.png")},
        longest.first(240) + "-pixpress-1.png");
    row("alongside, name that just fits", longest.first(242) + ".png", plain(alongside), {},
        longest.first(242) + "-pixpress.png");
    row("alongside, longest name of two-byte letters", "a" + QByteArray("é").repeated(125) + ".png",
        plain(alongside), {}, "a" + QByteArray("é").repeated(120) + "-pixpress.png");
    row("alongside, longest name of four-byte letters", QByteArray("🎨").repeated(62) + ".jpeg",
        plain(alongside), {}, QByteArray("🎨").repeated(60) + "-pixpress.jpeg");
    row("over the source, longest name converted", longest + ".png", to(webp, overwrite), {},
        longest.first(250) + ".webp");
    row("alongside of an output", "a-pixpress.png", plain(alongside), {u"a.png"_s},
        "a-pixpress-pixpress.png");
    row("alongside keeps the letter case", "photo.PNG", plain(alongside), {}, "photo-pixpress.PNG");
    row("alongside keeps the extension", "photo.JpEg", plain(alongside), {}, "photo-pixpress.JpEg");
    row("alongside, inner dots", "photo.final.v2.PNG", plain(alongside), {},
        "photo.final.v2-pixpress.PNG");
    row("alongside, hidden", ".hidden.png", plain(alongside), {}, ".hidden-pixpress.png");
    row("alongside, two dots", "a..png", plain(alongside), {}, "a.-pixpress.png");
    row("alongside, number sign and percent", "a#1 100%25 %1?.png", plain(alongside),
        {u"a#1 100%25 %1?-pixpress.png"_s}, "a#1 100%25 %1?-pixpress-1.png");
    row("alongside, markers", "%1-%2.%3.png", plain(alongside), {u"%1-%2.%3-pixpress.png"_s},
        "%1-%2.%3-pixpress-1.png");
    row("alongside, blanks", " a b .png", plain(alongside), {}, " a b -pixpress.png");
    row("alongside, many scripts", "Größe 大きさ 🐈.webp", plain(alongside),
        {u"Größe 大きさ 🐈-pixpress.webp"_s}, "Größe 大きさ 🐈-pixpress-1.webp");
    row("alongside, backslash and colon", "a\\b:c.png", plain(alongside), {},
        "a\\b:c-pixpress.png");
    row("alongside, to png", "a.JPG", to(png, alongside), {}, "a-pixpress.png");
    row("alongside, to jpeg", "a.png", to(jpeg, alongside), {}, "a-pixpress.jpg");
    row("alongside, to webp", "a.b.PNG", to(webp, alongside), {u"a.b-pixpress.webp"_s},
        "a.b-pixpress-1.webp");
    row("alongside, to avif", "a.png", to(avif, alongside), {}, "a-pixpress.avif");
    row("alongside, to the same format", "a.PNG", to(png, alongside), {}, "a-pixpress.png");

    row("overwrite", "a.png", plain(overwrite), {}, "a.png");
    row("overwrite keeps the letter case", "a.b.JPG", plain(overwrite), {}, "a.b.JPG");
    row("overwrite to webp", "a.png", to(webp, overwrite), {}, "a.webp");
    row("overwrite to webp, name taken", "a.png", to(webp, overwrite), {u"a.webp"_s}, "a.webp");
    row("overwrite to avif", "a#1 %.b.png", to(avif, overwrite), {}, "a#1 %.b.avif");
    row("overwrite to the same format", "a.png", to(png, overwrite), {}, "a.png");
    row("overwrite to the same format, upper case", "a.PNG", to(png, overwrite), {}, "a.PNG");
    row("overwrite JPG to jpeg", "b.JPG", to(jpeg, overwrite), {}, "b.JPG");
    row("overwrite jpg to jpeg", "b.jpg", to(jpeg, overwrite), {}, "b.jpg");
    row("overwrite jpeg to jpeg", "c.jpeg", to(jpeg, overwrite), {}, "c.jpg");
    row("overwrite JPEG to jpeg", "c.JPEG", to(jpeg, overwrite), {}, "c.jpg");
    row("overwrite jpeg", "c.jpeg", plain(overwrite), {}, "c.jpeg");
    row("overwrite to webp, no extension", "c", to(webp, overwrite), {}, "c.webp");
    row("overwrite to png", "c.webp", to(png, overwrite), {}, "c.png");

    row("no folder chosen", "a.png", plain(customFolder), {}, "a-1.png");
    row("no folder chosen, two names taken", "a.PNG", plain(customFolder), {u"a-1.PNG"_s},
        "a-2.PNG");
    row("no folder chosen, to webp", "a.png", to(webp, customFolder), {}, "a.webp");
    row("no folder chosen, to webp, name taken", "a.png", to(webp, customFolder), {u"a.webp"_s},
        "a-1.webp");
}

void OutputNameTest::output_getsItsName()
{
    QFETCH(const QString, source);
    QFETCH(const CompressionOptions, options);
    QFETCH(const QStringList, present);
    QFETCH(const QString, output);
    // A folder whose name needs care as well.
    const QString folder = u"Ordner #1 100%25.d/"_s;
    put(folder + source);
    for (const QString &name : present)
        put(folder + name);
    const auto written = writeOutput(url(folder + source), options, "output");
    QCOMPARE(sentence(written), u"no error"_s);
    QCOMPARE(*written, url(folder + output));
    QCOMPARE(content(folder + output), "output");
    for (const QString &name : present + QStringList(source)) {
        if (name != output)
            QCOMPARE(content(folder + name), "x");
    }
}

void OutputNameTest::customFolder_getsTheFile_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("convert");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("output");
    const auto row = [](const char *name, const QString &folder, bool convert,
                        const QStringList &present, const QString &output) {
        QTest::newRow(name) << folder << convert << present << output;
    };
    const QStringList taken{u"out/a.b.PNG"_s, u"out/a.b-1.PNG"_s};
    row("free", u"out"_s, false, {}, u"out/a.b.PNG"_s);
    row("slash at the end", u"out/"_s, false, {}, u"out/a.b.PNG"_s);
    row("names taken", u"out"_s, false, taken, u"out/a.b-2.PNG"_s);
    row("conversion", u"out"_s, true, taken, u"out/a.b.webp"_s);
    row("conversion, name taken", u"out"_s, true, {u"out/a.b.webp"_s}, u"out/a.b-1.webp"_s);
    row("number sign, percent, letters", u"Zü #1 100%25?"_s, false, {}, u"Zü #1 100%25?/a.b.PNG"_s);
    row("the source's own", u"in"_s, false, {}, u"in/a.b-1.PNG"_s);
}

void OutputNameTest::customFolder_getsTheFile()
{
    QFETCH(const QString, folder);
    QFETCH(const bool, convert);
    QFETCH(const QStringList, present);
    QFETCH(const QString, output);
    put(u"in/a.b.PNG"_s);
    QVERIFY(QDir().mkpath(path(folder)));
    for (const QString &name : present)
        put(name);
    const CompressionOptions options{.convertEnabled = convert,
                                     .outputDestination = OutputDestination::customFolder,
                                     .customFolderURL = url(folder)};
    const auto written = writeOutput(url(u"in/a.b.PNG"_s), options, "output");
    QCOMPARE(sentence(written), u"no error"_s);
    QCOMPARE(*written, url(output));
    QCOMPARE(content(output), "output");
}

void OutputNameTest::customFolderThatIsNone_isTheSourcesOwn_data()
{
    QTest::addColumn<QUrl>("folder");
    QTest::newRow("empty") << QUrl();
    QTest::newRow("empty file address") << QUrl(u"file:"_s);
    QTest::newRow("file address without a path") << QUrl(u"file://"_s);
}

void OutputNameTest::customFolderThatIsNone_isTheSourcesOwn()
{
    QFETCH(const QUrl, folder);
    const CompressionOptions options{.outputDestination = OutputDestination::customFolder,
                                     .customFolderURL = folder};
    const OutputName name(url(u"in/a.png"_s), options);
    QCOMPARE(name.url(), url(u"in/a.png"_s));
    QVERIFY(!name.replaces());
    put(u"in/a.png"_s);
    QCOMPARE(writeOutput(url(u"in/a.png"_s), options, "output").value_or(QUrl()),
             url(u"in/a-1.png"_s));
    QCOMPARE(content(u"in/a.png"_s), "x");
}

void OutputNameTest::customFolderElsewhere_isNamedBeforeAnythingIsRead_data()
{
    QTest::addColumn<QUrl>("folder");
    QTest::addColumn<QString>("shown");
    const auto row = [](const QString &folder, const QString &shown) {
        QTest::newRow(qPrintable(folder)) << QUrl(folder) << shown;
    };
    row(u"smb://server/share/my%20folder"_s, u"smb://server/share/my folder"_s);
    row(u"sftp://ada:secret@server/home"_s, u"sftp://ada@server/home"_s);
    row(u"mtp://phone/DCIM"_s, u"mtp://phone/DCIM"_s);
    row(u"file://server/share"_s, u"file://server/share"_s);
    row(u"https://example.org/folder"_s, u"https://example.org/folder"_s);
    row(u"qrc:/folder"_s, u"qrc:/folder"_s);
    row(u"/tmp"_s, u"/tmp"_s);
}

void OutputNameTest::customFolderElsewhere_isNamedBeforeAnythingIsRead()
{
    QFETCH(const QUrl, folder);
    QFETCH(const QString, shown);
    put(u"in/a.png"_s);
    const CompressionOptions options{.outputDestination = OutputDestination::customFolder,
                                     .customFolderURL = folder};
    const QString expected =
        u"Could not write to \"%1\": It is not a folder on this computer."_s.arg(shown);
    QCOMPARE(sentence(readSource(url(u"in/a.png"_s), options)), expected);
    QCOMPARE(sentence(writeOutput(url(u"in/a.png"_s), options, "output")), expected);
    QCOMPARE(QDir(path(u"in"_s)).entryList(QDir::Files), QStringList(u"a.png"_s));
}

void OutputNameTest::outputOfFileInTheRootFolder_staysThere()
{
    const QUrl source(u"file:///surely-not-there.png"_s);
    QCOMPARE(OutputName(source, {}).url(), QUrl(u"file:///surely-not-there-pixpress.png"_s));
    QCOMPARE(OutputName(source,
                        {.convertEnabled = true, .outputDestination = OutputDestination::overwrite})
                 .url(),
             QUrl(u"file:///surely-not-there.webp"_s));
    QCOMPARE(OutputName(url(u"surely-not-there.png"_s),
                        {.outputDestination = OutputDestination::customFolder,
                         .customFolderURL = QUrl(u"file:///"_s)})
                 .url(),
             source);
}

void OutputNameTest::overwriting_usesTheVerySameAddress()
{
    // As file managers write it, which fromLocalFile() would not.
    const QUrl source(u"file:///folder/Gr%C3%B6%C3%9Fe%20%28100%25%29.png"_s);
    const OutputName itself(source, {.outputDestination = OutputDestination::overwrite});
    QCOMPARE(itself.url().toEncoded(), source.toEncoded());
    QCOMPARE(OutputName(source, {}).url().toLocalFile(), u"/folder/Größe (100%)-pixpress.png"_s);
}

void OutputNameTest::takenName_countsWhateverTakesIt_data()
{
    QTest::addColumn<QString>("kind");
    for (const auto *kind : {"folder", "pipe", "link to a file"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void OutputNameTest::takenName_countsWhateverTakesIt()
{
    QFETCH(const QString, kind);
    put(u"a.png"_s);
    const QString taken = path(u"a-pixpress.png"_s);
    if (kind == u"folder")
        QVERIFY(QDir().mkdir(taken));
    else if (kind == u"pipe")
        QCOMPARE(mkfifo(qPrintable(taken), 0600), 0);
    else
        QVERIFY(QFile::link(u"a.png"_s, taken));
    QCOMPARE(writeOutput(url(u"a.png"_s), {}, "output").value_or(QUrl()),
             url(u"a-pixpress-1.png"_s));
    QCOMPARE(content(u"a.png"_s), "x");
}

void OutputNameTest::takenName_ofADanglingLinkIsFree()
{
    put(u"a.png"_s);
    QVERIFY(QFile::link(u"elsewhere.png"_s, path(u"a-pixpress.png"_s)));
    QCOMPARE(writeOutput(url(u"a.png"_s), {}, "output").value_or(QUrl()), url(u"a-pixpress.png"_s));
    QCOMPARE(content(u"elsewhere.png"_s), "output");
}

void OutputNameTest::nameTakenMeanwhile_leavesItsFileAlone_data()
{
    QTest::addColumn<OutputDestination>("destination");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QString>("output");
    QTest::newRow("alongside") << OutputDestination::alongside << u"a-pixpress.png"_s
                               << u"a-pixpress-1.png"_s;
    QTest::newRow("custom folder")
        << OutputDestination::customFolder << u"out/a.png"_s << u"out/a-1.png"_s;
}

void OutputNameTest::nameTakenMeanwhile_leavesItsFileAlone()
{
    QFETCH(const OutputDestination, destination);
    QFETCH(const QString, taken);
    QFETCH(const QString, output);
    put(u"a.png"_s);
    QVERIFY(QDir(m_folder->path()).mkdir(u"out"_s));
    static QByteArray g_source;
    static QByteArray g_taken;
    g_source = path(u"a.png"_s).toUtf8();
    g_taken = path(taken).toUtf8();
    faults::observeOpening(
        [](const char *opened) {
            if (opened == g_taken)
                QVERIFY(link(g_source.constData(), opened) == 0 || errno == EEXIST);
        },
        qPrintable(m_folder->path()));
    const auto written =
        writeOutput(url(u"a.png"_s),
                    {.outputDestination = destination, .customFolderURL = url(u"out"_s)}, "output");
    faults::observeOpening(nullptr);
    QCOMPARE(sentence(written), u"no error"_s);
    QCOMPARE(*written, url(output));
    QCOMPARE(content(output), "output");
    QCOMPARE(content(taken), "x");
}

void OutputNameTest::output_thatCannotBeWrittenFails()
{
    put(u"a.png"_s);
    const CompressionOptions missing{.outputDestination = OutputDestination::customFolder,
                                     .customFolderURL = url(u"none/deep"_s)};
    QCOMPARE(sentence(writeOutput(url(u"a.png"_s), missing, "output")),
             u"Could not write \"a.png\": No such file or directory."_s);
    const CompressionOptions overwriting{.outputDestination = OutputDestination::overwrite};
    QVERIFY(QDir(m_folder->path()).mkdir(u"b.png"_s));
    QCOMPARE(sentence(writeOutput(url(u"b.png"_s), overwriting, "output")),
             u"Could not write \"b.png\": It is not a regular file."_s);
    QCOMPARE(names(), QStringList({u"a.png"_s, u"b.png"_s}));
}

QTEST_GUILESS_MAIN(OutputNameTest)
#include "tst_outputname.moc"
