#include "window/Form1.h"

#include <algorithm>

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include "core/translate/Translate.h"
#include "window/Application.h"
#include "window/Memo.h"
#include "window/MemoLines.h"

namespace quillmark {

namespace {

// The text height the form's sizes were laid out for.
constexpr int kDesignTextHeight = 13;
constexpr char16_t kCtrlA = 1;

// A fixed border with close and minimise buttons only.
constexpr Qt::WindowFlags kFormFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                       Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                       Qt::WindowCloseButtonHint;

QFont FormFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif); // guides the fallback where Tahoma is missing
    font.setPixelSize(11);
    return font;
}

} // namespace

QPoint DesktopCentre(const QRect& desktop, QSize window)
{
    const int left = desktop.left() + desktop.width() / 2 - window.width() / 2;
    const int top = desktop.top() + desktop.height() / 2 - window.height() / 2;
    return {std::max(left, desktop.left()), std::max(top, desktop.top())};
}

int ScaleToTextHeight(int value, int textHeight)
{
    return (value * textHeight + kDesignTextHeight / 2) / kDesignTextHeight;
}

TForm1::TForm1(QWidget* parent) : QWidget(parent, kFormFlags)
{
    setWindowTitle(QStringLiteral("Quillmark, 2012-10-31"));
    setWindowIcon(ProgramIcon());
    setFont(FormFont());
    const int textHeight = QFontMetrics(font()).height();
    const auto at = [textHeight](int value) { return ScaleToTextHeight(value, textHeight); };
    setFixedSize(at(890), at(539));

    // Labels size themselves to their captions.
    Pascal = new QLabel(QStringLiteral("Pascal"), this);
    Pascal->move(at(40), at(8));
    Pascal->adjustSize();
    C = new QLabel(QStringLiteral("C"), this);
    C->move(at(544), at(8));
    C->adjustSize();

    Memo1 = new TMemo(this);
    Memo1->setGeometry(at(16), at(32), at(386), at(499));
    Memo2 = new TMemo(this);
    Memo2->setGeometry(at(512), at(32), at(361), at(499));
    Button1 = new QPushButton(QStringLiteral(">> Translate >>"), this);
    Button1->setGeometry(at(408), at(240), at(98), at(25));
    Button1->setAutoDefault(true); // Enter clicks it when it has the focus

    setTabOrder(Memo1, Memo2);
    setTabOrder(Memo2, Button1);
    Memo1->setFocus();

    // Screen readers name each editor by its label, and say what the button does.
    Pascal->setBuddy(Memo1);
    C->setBuddy(Memo2);
    Memo1->setAccessibleName(Pascal->text());
    Memo2->setAccessibleName(C->text());
    Button1->setAccessibleDescription(
        QStringLiteral("Translates the Pascal lines into C prototypes, replacing the text of the C editor"));

    // The names reach accessibility tools and test drivers.
    setObjectName(QStringLiteral("Form1"));
    Pascal->setObjectName(QStringLiteral("Pascal"));
    C->setObjectName(QStringLiteral("C"));
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, [this] { RunHandler([this] { Button1Click(Button1); }); });
    Memo1->OnKeyPress = [this](QObject* sender, char16_t key) { Memo1KeyPress(sender, key); };
    Memo2->OnKeyPress = [this](QObject* sender, char16_t key) { Memo2KeyPress(sender, key); };
}

void TForm1::Button1Click(QObject* /*sender*/)
{
    // Each editor is read once and written once, also when the batch fails part way.
    const LinesUpdate input(Memo1->Lines());
    const LinesUpdate output(Memo2->Lines());
    TranslateLines(Memo1->Lines(), Memo2->Lines());
}

void TForm1::Memo1KeyPress(QObject* /*sender*/, char16_t key)
{
    if (key == kCtrlA) Memo1->SelectAll();
}

void TForm1::Memo2KeyPress(QObject* /*sender*/, char16_t key)
{
    if (key == kCtrlA) Memo2->SelectAll();
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (centred_ || event->spontaneous()) return;
    centred_ = true;
    CentreOnDesktop();
    centredAs_.emplace(geometry().topLeft(), frameGeometry().size());
}

bool TForm1::event(QEvent* event)
{
    // An X11 window manager frames the window only after it is shown, so the
    // first centring went by the inner size alone. Once the frame is known, at
    // the first painting or activation, the window is centred again by its
    // outer size, unless it has been moved meanwhile. Until then the frame may
    // read as the bare window or as not yet holding it; a bare window at
    // activation has no frame at all.
    const QEvent::Type type = event->type();
    if (centredAs_ && (type == QEvent::Paint || type == QEvent::WindowActivate)) {
        const auto [inner, outer] = *centredAs_;
        const QRect frame = frameGeometry();
        const bool moved = geometry().topLeft() != inner;
        const bool framed = frame.contains(geometry()) && frame.size() != outer;
        const bool bare = type == QEvent::WindowActivate && frame == geometry();
        if (moved || framed || bare) centredAs_.reset();
        if (!moved && framed) CentreOnDesktop();
    }
    return QWidget::event(event);
}

void TForm1::CentreOnDesktop()
{
    move(DesktopCentre(screen()->virtualGeometry(), frameGeometry().size()));
}

} // namespace quillmark
