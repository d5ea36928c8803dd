// The editor's line list: the editor's own line rules, whole lines code unit for
// code unit, and the same results whether or not updates are held back.
#include <functional>
#include <stdexcept>

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include "window/MemoLines.h"
#include "window/QtText.h"

using namespace Qt::Literals::StringLiterals;
using quillmark::LineList;
using quillmark::LinesUpdate;
using quillmark::MemoLines;
using quillmark::ToQString;
using quillmark::ToText;

using Edit = std::function<void(LineList&)>;
Q_DECLARE_METATYPE(Edit)

namespace {

// The editor's text as its blocks hold it, joined by "\n"; read past the adapter.
QString EditorText(const QPlainTextEdit& memo)
{
    QStringList blocks;
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) blocks << block.text();
    return blocks.join(u'\n');
}

void Paste(QPlainTextEdit& memo, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    memo.paste();
}

QStringList ReadAll(const LineList& lines)
{
    QStringList all;
    for (std::int32_t i = 0; i < lines.Count(); ++i) all << ToQString(lines.Get(i));
    return all;
}

QString Repeat(QStringView unit, int times)
{
    return unit.toString().repeated(times);
}

} // namespace

class MemoLinesTest : public QObject {
    Q_OBJECT

private slots:
    void pastedLines_data();
    void pastedLines();
    void unitsIntact_data();
    void unitsIntact();
    void edit_data();
    void edit();
    void updateWritesOnce();
    void errorInUpdateKeepsLines();
    void readingLeavesEditorAlone();
};

void MemoLinesTest::pastedLines_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("one line") << "a" << QStringList{"a"};
    QTest::newRow("final break not counted") << "a\n" << QStringList{"a"};
    QTest::newRow("two final breaks") << "a\n\n" << QStringList{"a", ""};
    QTest::newRow("only a break") << "\r\n" << QStringList{""};
    QTest::newRow("CRLF, CR and LF") << "a\r\nb\rc\nd" << QStringList{"a", "b", "c", "d"};
    QTest::newRow("LF CR is two breaks") << "a\n\rb" << QStringList{"a", "", "b"};
    QTest::newRow("blank lines kept") << "\n \n\t\n" << QStringList{"", " ", "\t"};
}

// Both the editor's own reading (count, get) and the copy taken for an update.
void MemoLinesTest::pastedLines()
{
    QFETCH(QString, pasted);
    QFETCH(QStringList, lines);
    QPlainTextEdit memo;
    Paste(memo, pasted);
    MemoLines list(memo);
    QCOMPARE(list.Count(), lines.size());
    QCOMPARE(ReadAll(list), lines);
    const LinesUpdate update(list);
    QCOMPARE(list.Count(), lines.size());
    QCOMPARE(ReadAll(list), lines);
}

void MemoLinesTest::unitsIntact_data()
{
    QTest::addColumn<QString>("line");

    QTest::newRow("tab") << "a\tb\t";
    QTest::newRow("no-break space") << u"x\u00a0y\u00a0"_s;
    QTest::newRow("control characters") << u"\u0001\u001b\u007f\u0085z"_s;
    QTest::newRow("outside the BMP") << u"f(\U0001F600): \U00010348;"_s;
    QTest::newRow("leading U+FEFF") << u"\ufeffunit a;"_s;
    QTest::newRow("line separator inside") << u"a\u2028b"_s;
    QTest::newRow("5,000 units") << Repeat(u"x", 4990) + "0123456789";
    QTest::newRow("100,000 units") << Repeat(u"ab\u00a0", 33333) + "c";
}

// What was pasted is what the list reads: nothing normalised, nothing cut.
void MemoLinesTest::unitsIntact()
{
    QFETCH(QString, line);
    QPlainTextEdit memo;
    Paste(memo, line + "\r\n" + line);
    MemoLines list(memo);
    QCOMPARE(list.Count(), 2);
    QCOMPARE(ToQString(list.Get(1)), line);
    {
        const LinesUpdate update(list);
        QCOMPARE(ToQString(list.Get(0)), line);
        list.Put(0, list.Get(1) + u"!");
    }
    QCOMPARE(ToQString(list.Get(0)), line + "!");
    QCOMPARE(ToQString(list.Get(1)), line);
}

void MemoLinesTest::edit_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("count");

    const auto add = [](const std::u16string& s) { return [s](LineList& l) { l.Add(s); }; };
    QTest::newRow("add to empty") << "" << Edit(add(u"x")) << "x\n" << 1;
    QTest::newRow("add after a break") << "a\n" << Edit(add(u"x")) << "a\nx\n" << 2;
    QTest::newRow("add without a final break") << "a" << Edit(add(u"x")) << "a\nx" << 2;
    QTest::newRow("add empty without a final break") << "a" << Edit(add(u"")) << "a\n" << 1;
    QTest::newRow("add empty to empty") << "" << Edit(add(u"")) << "\n" << 1;
    QTest::newRow("clear then add") << "old\ntext" << Edit([](LineList& l) {
        l.Clear();
        l.Add(u"a");
        l.Add(u"");
        l.Add(u"b");
    }) << "a\n\nb\n" << 3;
    QTest::newRow("put keeps the break") << "a\nb\n" << Edit([](LineList& l) { l.Put(0, u"x"); }) << "x\nb\n" << 2;
    QTest::newRow("put last without break") << "a\nb" << Edit([](LineList& l) { l.Put(1, u"y"); }) << "a\ny" << 2;
    QTest::newRow("put empty last without break") << "a\nb" << Edit([](LineList& l) { l.Put(1, u""); }) << "a\n" << 1;
    QTest::newRow("read back and put") << "" << Edit([](LineList& l) {
        l.Add(u"void Foo(void);");
        l.Put(0, l.Get(0) + u" // c");
    }) << "void Foo(void); // c\n" << 1;
    QTest::newRow("delete") << "a\nb\nc\n" << Edit([](LineList& l) { l.Delete(1); }) << "a\nc\n" << 2;
    QTest::newRow("delete last without break") << "a\nb" << Edit([](LineList& l) { l.Delete(1); }) << "a" << 1;
    QTest::newRow("exchange") << "a\nb\n" << Edit([](LineList& l) { l.Exchange(0, 1); }) << "b\na\n" << 2;
    QTest::newRow("clear") << "a\nb" << Edit([](LineList& l) { l.Clear(); }) << "" << 0;
}

// Each edit gives the same text straight on the editor and held back in an update.
void MemoLinesTest::edit()
{
    QFETCH(QString, before);
    QFETCH(Edit, edit);
    QFETCH(QString, after);
    QFETCH(int, count);
    for (const bool held : {false, true}) {
        QPlainTextEdit memo;
        memo.setPlainText(before);
        MemoLines list(memo);
        if (held) list.BeginUpdate();
        edit(list);
        QCOMPARE(list.Count(), count);
        if (held) list.EndUpdate();
        QCOMPARE(EditorText(memo), after);
        QCOMPARE(list.Count(), count);
    }
}

void MemoLinesTest::updateWritesOnce()
{
    QPlainTextEdit memo;
    memo.setPlainText("old");
    MemoLines list(memo);
    QSignalSpy changes(memo.document(), &QTextDocument::contentsChanged);
    {
        const LinesUpdate update(list);
        list.Clear();
        for (int i = 0; i < 1000; ++i) list.Add(ToText(QString::number(i)));
        QCOMPARE(list.Count(), 1000);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(EditorText(memo), "old");
    }
    QVERIFY(changes.count() > 0);
    QCOMPARE(memo.document()->blockCount(), 1001);
    QCOMPARE(ToQString(list.Get(999)), "999");
}

// An error inside an update still leaves the editor with what was written before it.
void MemoLinesTest::errorInUpdateKeepsLines()
{
    QPlainTextEdit memo;
    memo.setPlainText("old");
    MemoLines list(memo);
    try {
        const LinesUpdate update(list);
        list.Clear();
        list.Add(u"a");
        list.Add(u"b");
        throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    QCOMPARE(EditorText(memo), "a\nb\n");
}

// Reading through an update neither rewrites the editor nor costs it its undo.
void MemoLinesTest::readingLeavesEditorAlone()
{
    QPlainTextEdit memo;
    memo.insertPlainText("a\nb");
    const int revision = memo.document()->revision();
    MemoLines list(memo);
    {
        const LinesUpdate update(list);
        QCOMPARE(ReadAll(list), (QStringList{"a", "b"}));
    }
    QCOMPARE(memo.document()->revision(), revision);
    QVERIFY(memo.document()->isUndoAvailable());
}

QTEST_MAIN(MemoLinesTest)
#include "MemoLinesTest.moc"
