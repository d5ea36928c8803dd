// The yardstick for the window's start-up: a bare Qt program with the same
// widgets, font, flags and geometry as the main window, and nothing else (no
// icon, no translator, no handlers). bench/startup.sh times the two alike.
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace {

QPlainTextEdit* Editor(QWidget* parent)
{
    auto* editor = new QPlainTextEdit(parent);
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor->setTabChangesFocus(true);
    return editor;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    window.setWindowTitle(QStringLiteral("Quillmark, 2012-10-31"));
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    window.setFont(font);
    const int textHeight = QFontMetrics(window.font()).height();
    const auto at = [textHeight](int value) { return (value * textHeight + 6) / 13; };
    window.setFixedSize(at(890), at(539));
    auto* pascal = new QLabel(QStringLiteral("Pascal"), &window);
    pascal->move(at(40), at(8));
    pascal->adjustSize();
    auto* c = new QLabel(QStringLiteral("C"), &window);
    c->move(at(544), at(8));
    c->adjustSize();
    Editor(&window)->setGeometry(at(16), at(32), at(386), at(499));
    Editor(&window)->setGeometry(at(512), at(32), at(361), at(499));
    auto* button = new QPushButton(QStringLiteral(">> Translate >>"), &window);
    button->setGeometry(at(408), at(240), at(98), at(25));
    const QRect desktop = window.screen()->virtualGeometry();
    window.move(desktop.center() - window.rect().center());
    window.show();
    return QApplication::exec();
}
