// The Chinese translation is complete: every message of
// translations/Ferra_zh_CN.ts is finished, and every source text that
// lupdate finds in the code base has an entry there.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

struct Message
{
    QString context;
    QString source;
    QString translation;
    bool unfinished = false;
};

// Reads the messages of a .ts file; false when it is not one.
bool ReadTs(const QString &path, QList<Message> *messages)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    QString context;
    Message current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringRef name = xml.name();
        if (name == "context") {
            context.clear();
        } else if (name == "name") {
            context = xml.readElementText();
        } else if (name == "message") {
            current = Message();
            current.context = context;
        } else if (name == "source") {
            current.source = xml.readElementText();
        } else if (name == "translation") {
            const QString type = xml.attributes().value("type").toString();
            current.unfinished = type == "unfinished" || type == "vanished" || type == "obsolete";
            current.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            messages->append(current);
        }
    }
    return !xml.hasError() && !messages->isEmpty();
}

QString Key(const Message &m)
{
    return m.context + " | " + m.source;
}

// Messages without a finished Chinese text.
QStringList Unfinished(const QList<Message> &messages)
{
    QStringList keys;
    for (const Message &m : messages) {
        if (m.unfinished || m.translation.trimmed().isEmpty())
            keys << Key(m);
    }
    return keys;
}

// The folders whose texts the station shows: windows, link, map, flight data.
const QStringList kSourceDirs{"app", "link", "mapengine", "ui", "flightdata", "mission"};

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void readerAndCheckCatchFaults();
    void everyMessageFinished();
    void everySourceTextTranslated();

private:
    QString sourceDir() const { return qEnvironmentVariable("FERRA_SOURCE_DIR"); }
    QString committedTs() const { return sourceDir() + "/translations/Ferra_zh_CN.ts"; }
};

void TestTranslations::readerAndCheckCatchFaults()
{
    QTemporaryDir dir;
    QList<Message> messages;
    QVERIFY(!ReadTs(dir.filePath("missing.ts"), &messages));
    QFile broken(dir.filePath("broken.ts"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("<TS><context><name>X</name><message><source>a</source>");
    broken.close();
    QVERIFY(!ReadTs(broken.fileName(), &messages));

    // The check itself: an unfinished and an empty message are caught.
    QFile sample(dir.filePath("sample.ts"));
    QVERIFY(sample.open(QIODevice::WriteOnly));
    sample.write("<?xml version=\"1.0\" encoding=\"utf-8\"?><TS version=\"2.1\"><context><name>W</name>"
                 "<message><source>Done</source><translation>\xe5\xae\x8c</translation></message>"
                 "<message><source>Open</source><translation type=\"unfinished\">x</translation></message>"
                 "<message><source>Empty</source><translation></translation></message>"
                 "</context></TS>");
    sample.close();
    messages.clear();
    QVERIFY(ReadTs(sample.fileName(), &messages));
    QCOMPARE(messages.size(), 3);
    QCOMPARE(Unfinished(messages), QStringList({"W | Open", "W | Empty"}));
}

void TestTranslations::everyMessageFinished()
{
    QList<Message> messages;
    QVERIFY2(ReadTs(committedTs(), &messages), qPrintable(committedTs()));
    const QStringList unfinished = Unfinished(messages);
    QVERIFY2(unfinished.isEmpty(), qPrintable("unfinished:\n" + unfinished.join('\n')));
}

void TestTranslations::everySourceTextTranslated()
{
    const QString lupdate = qEnvironmentVariable("FERRA_LUPDATE");
    QVERIFY2(QFileInfo(lupdate).isExecutable(), qPrintable(lupdate));
    QTemporaryDir dir;
    const QString scanned = dir.filePath("scanned.ts");
    // Include paths from the root, so classes in namespaces get their full
    // context names, as tr() uses them at run time.
    QStringList arguments{"-silent",     "-recursive", "-locations", "none",
                          "-extensions", "cpp,h,ui",   "-I",         sourceDir()};
    for (const QString &sub : kSourceDirs)
        arguments << QDir(sourceDir()).filePath(sub);
    arguments << "-ts" << scanned;
    QProcess process;
    process.start(lupdate, arguments);
    QVERIFY(process.waitForFinished(120000));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());

    QList<Message> found, committed;
    QVERIFY(ReadTs(scanned, &found));
    QVERIFY(ReadTs(committedTs(), &committed));
    QSet<QString> have;
    for (const Message &m : qAsConst(committed))
        have.insert(Key(m));
    QStringList missing;
    // Texts the code already writes in Chinese (or without any letter) have
    // nothing to translate.
    const QRegularExpression english("[A-Za-z]");
    for (const Message &m : qAsConst(found)) {
        if (m.source.contains(english) && !have.contains(Key(m)))
            missing << Key(m);
    }
    QVERIFY2(missing.isEmpty(), qPrintable("missing from Ferra_zh_CN.ts:\n" + missing.join('\n')));
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
