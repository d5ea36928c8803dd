#pragma once

#include <optional>
#include <utility>

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

class QLabel;
class QPushButton;

namespace quillmark {

class TMemo;

/// Where a window of the given outer size stands centred on the desktop (the
/// rectangle spanning all screens), halves rounded toward zero, never left of or
/// above the desktop.
QPoint DesktopCentre(const QRect& desktop, QSize window);

/// A size or position of the form, laid out for a text height of 13 pixels,
/// scaled to the font's actual text height (rounded to nearest).
int ScaleToTextHeight(int value, int textHeight);

/// The main window: Pascal in the left editor, C out of the right one.
class TForm1 : public QWidget {
public:
    explicit TForm1(QWidget* parent = nullptr);

    TMemo* Memo1;
    TMemo* Memo2;
    QPushButton* Button1;
    QLabel* Pascal;
    QLabel* C;

    /// Translates the lines of Memo1 into Memo2.
    void Button1Click(QObject* sender);
    /// Ctrl+A (character 1) selects all of that editor's text; the key goes on.
    void Memo1KeyPress(QObject* sender, char16_t key);
    void Memo2KeyPress(QObject* sender, char16_t key);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CentreOnDesktop();

    bool centred_ = false;
    // The inner position and the outer size of the first centring, until the
    // window is first activated; see event().
    std::optional<std::pair<QPoint, QSize>> centredAs_;
};

} // namespace quillmark
