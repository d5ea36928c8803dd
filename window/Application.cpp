#include "window/Application.h"

#include <QFileInfo>
#include <QMessageBox>

namespace quillmark {

QString TitleFromFileName(const QString& path)
{
    QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0) name.truncate(dot);
    // The first character may be a surrogate pair; it stays whole.
    const qsizetype first = name.size() > 1 && name.at(0).isHighSurrogate() && name.at(1).isLowSurrogate() ? 2 : 1;
    if (name.size() <= first) return name;
    return name.left(first) + name.mid(first).toLower();
}

QString ErrorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back() > u'.') return message + u'.';
    return message;
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 256})
        icon.addFile(QStringLiteral(":/icons/quillmark-%1.png").arg(size), QSize(size, size));
    return icon;
}

Application::Application(int& argc, char** argv) : app_(argc, argv)
{
    QApplication::setWindowIcon(ProgramIcon());
    // Under Wayland the window finds its task-bar icon through the installed desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quillmark.Quillmark"));
}

int Application::Run()
{
    if (!forms_.empty()) forms_.front()->show();
    return QApplication::exec();
}

QString Application::Title()
{
    return TitleFromFileName(QCoreApplication::applicationFilePath());
}

void Application::ShowException(const std::exception& error)
{
    QMessageBox box(QMessageBox::Critical, Title(), ErrorBoxText(QString::fromUtf8(error.what())), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace quillmark
