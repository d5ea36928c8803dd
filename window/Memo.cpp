#include "window/Memo.h"

#include <QKeyEvent>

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
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace quillmark
