#pragma once

#include <functional>

#include <QPlainTextEdit>

#include "window/MemoLines.h"

class QKeyEvent;

namespace quillmark {

/// The character a key press types, as the window's key-press events see it: Ctrl
/// with a letter types that letter's control code (Ctrl+A types 1) whatever text
/// the platform attaches; 0 when the key types nothing.
char16_t KeyChar(const QKeyEvent& event);

/// A multi-line plain-text editor: editable, no wrapping, both scroll bars always
/// shown, Enter starting a new line and Tab moving the focus on.
class TMemo : public QPlainTextEdit {
public:
    explicit TMemo(QWidget* parent = nullptr);

    /// The editor's text as a line list.
    MemoLines& Lines() { return lines_; }
    void Clear() { clear(); }
    void SelectAll() { selectAll(); }

    /// Called with each typed character before the editor sees it; the key press
    /// goes on to the editor unless the handler fails.
    std::function<void(QObject* sender, char16_t key)> OnKeyPress;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    MemoLines lines_{*this};
};

} // namespace quillmark
