#include "window/Memo.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

#include "window/Application.h"

namespace quillmark {

char16_t KeyChar(const QKeyEvent& event)
{
    // X11 attaches the control code itself, other platforms (and QTest) the
    // plain letter; either way Ctrl+letter types the control code.
    const Qt::KeyboardModifiers mods = event.modifiers();
    const int key = event.key();
    const bool ctrlOnly = (mods & Qt::ControlModifier) && !(mods & (Qt::AltModifier | Qt::MetaModifier));
    if (ctrlOnly && key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<char16_t>(key - Qt::Key_A + 1);
    const QString text = event.text();
    return text.isEmpty() ? u'\0' : text.front().unicode();
}

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    const char16_t key = KeyChar(*event);
    if (key != 0 && OnKeyPress && !RunHandler([&] { OnKeyPress(this, key); })) {
        event->accept();
        return;
    }
    // Qt takes Shift+Enter for a line separator, U+2028, which looks like a
    // new line but is a character within one for the line list; with Shift or
    // Ctrl, Enter is passed on as a plain Enter.
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (mods & (Qt::ShiftModifier | Qt::ControlModifier)) && !(mods & (Qt::AltModifier | Qt::MetaModifier))) {
        QKeyEvent plain(event->type(), event->key(), mods & Qt::KeypadModifier, QStringLiteral("\r"),
                        event->isAutoRepeat(), static_cast<quint16>(event->count()));
        QPlainTextEdit::keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

QMimeData* TMemo::createMimeDataFromSelection() const
{
    // Qt's own plain text turns U+00A0 into a space and U+2028 into a line
    // break; selectedText keeps both and marks only the block breaks, U+2029.
    QString text = textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

} // namespace quillmark
