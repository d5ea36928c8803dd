#include "window/MemoLines.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "window/QtText.h"

namespace quillmark {

namespace {

// The document keeps a block for the text after the last line break, so an
// empty last block stands for a text that is empty or ends in a break.
bool LastBlockEmpty(const QTextDocument& doc)
{
    return doc.lastBlock().length() <= 1;
}

QTextBlock Block(const QPlainTextEdit& memo, std::int32_t i)
{
    return memo.document()->findBlockByNumber(i);
}

// Selects the text of a block without its line break.
QTextCursor SelectBlockText(const QTextBlock& block)
{
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    return cursor;
}

} // namespace

std::int32_t MemoLines::Count() const
{
    if (Updating()) return own_ ? lines_.Count() : static_cast<std::int32_t>(views_.size());
    const QTextDocument& doc = *memo_.document();
    return doc.blockCount() - (LastBlockEmpty(doc) ? 1 : 0);
}

Text MemoLines::Get(std::int32_t i) const
{
    if (Updating()) return own_ ? lines_.Get(i) : ToText(views_[static_cast<std::size_t>(i)]);
    return ToText(Block(memo_, i).text());
}

void MemoLines::Put(std::int32_t i, Text s)
{
    if (Updating()) {
        Own();
        lines_.Put(i, std::move(s));
        EndLikeTheEditor();
        changed_ = true;
        return;
    }
    SelectBlockText(Block(memo_, i)).insertText(ToQString(s));
}

void MemoLines::Add(Text s)
{
    if (Updating()) {
        Own();
        const bool ownBreak = lines_.Count() == 0 || endsWithBreak_;
        lines_.Add(std::move(s));
        endsWithBreak_ = ownBreak;
        EndLikeTheEditor();
        changed_ = true;
        return;
    }
    QTextCursor cursor(memo_.document());
    cursor.movePosition(QTextCursor::End);
    const QString line = ToQString(s);
    cursor.insertText(LastBlockEmpty(*memo_.document()) ? line + u'\n' : u'\n' + line);
}

void MemoLines::Delete(std::int32_t i)
{
    if (Updating()) {
        Own();
        lines_.Delete(i);
        EndLikeTheEditor();
        changed_ = true;
        return;
    }
    // The line goes with its own break; the last line of a text without a
    // final break goes with the break before it.
    const QTextBlock block = Block(memo_, i);
    QTextCursor cursor(block);
    if (block.next().isValid()) {
        cursor.setPosition(block.next().position(), QTextCursor::KeepAnchor);
    } else {
        if (block.previous().isValid()) cursor.setPosition(block.position() - 1);
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
}

void MemoLines::Exchange(std::int32_t i, std::int32_t j)
{
    Text a = Get(i);
    Text b = Get(j);
    Put(i, std::move(b));
    Put(j, std::move(a));
}

void MemoLines::Clear()
{
    if (Updating()) {
        text_.clear();
        views_.clear();
        lines_.Clear();
        own_ = true;
        endsWithBreak_ = true;
        changed_ = true;
        return;
    }
    memo_.clear();
}

void MemoLines::BeginUpdate()
{
    if (updates_++ == 0) Load();
}

void MemoLines::EndUpdate()
{
    if (updates_ == 0 || --updates_ > 0) return;
    if (changed_) Store();
    text_.clear();
    views_.clear();
    lines_.Clear();
}

void MemoLines::Load()
{
    // The raw text keeps every code unit (the plain text would turn U+00A0 into
    // a space) and separates blocks by U+2029, which no block can hold.
    text_ = memo_.document()->toRawText();
    views_.clear();
    views_.reserve(static_cast<std::size_t>(memo_.document()->blockCount()));
    const QStringView text(text_);
    qsizetype start = 0;
    for (qsizetype end; (end = text.indexOf(QChar::ParagraphSeparator, start)) >= 0; start = end + 1)
        views_.push_back(text.sliced(start, end - start));
    endsWithBreak_ = start == text.size();
    if (!endsWithBreak_) views_.push_back(text.sliced(start));
    lines_.Clear();
    own_ = false;
    changed_ = false;
}

void MemoLines::Own()
{
    if (own_) return;
    std::vector<Text>& lines = lines_.Lines();
    lines.reserve(views_.size());
    for (const QStringView view : views_) lines.push_back(ToText(view));
    views_.clear();
    text_.clear();
    own_ = true;
}

void MemoLines::Store()
{
    const std::vector<Text>& lines = lines_.Lines();
    qsizetype size = 0;
    for (const Text& line : lines) size += static_cast<qsizetype>(line.size()) + 1;
    QString text;
    text.reserve(size);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k > 0) text += u'\n';
        text += QStringView(lines[k].data(), static_cast<qsizetype>(lines[k].size()));
    }
    if (endsWithBreak_ && !lines.empty()) text += u'\n';
    // Straight into the document: the editor's own setPlainText would go over
    // the whole text once more to set the format it already has. The caret goes
    // to the start, as after any new text.
    QTextDocument& doc = *memo_.document();
    doc.setPlainText(text);
    doc.setModified(false);
    memo_.moveCursor(QTextCursor::Start);
    changed_ = false;
}

// An empty line at the end of a text without a final break is no line to the
// editor ("a\n" counts one), so the copy drops it the same way.
void MemoLines::EndLikeTheEditor()
{
    std::vector<Text>& lines = lines_.Lines();
    if (!endsWithBreak_ && !lines.empty() && lines.back().empty()) {
        lines.pop_back();
        endsWithBreak_ = true;
    }
}

} // namespace quillmark
