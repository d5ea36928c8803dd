// Draws the program's icon, a quill over a pair of braces, as one PNG per size,
// and the pixels of all of them in quillmark-icons.rgba for the window.
// Usage: draw-icon OUTDIR SIZE...   (make-icons.sh builds and runs it)
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>

namespace {

// All drawing is on a 256-unit square; strokes get thicker at small sizes so
// that they stay at least about a pixel and a half wide.
struct Canvas {
    QPainter& p;
    double unitsPerPixel;

    double Stroke(double width, double minPixels) const { return std::max(width, minPixels * unitsPerPixel); }
};

void DrawTile(const Canvas& c)
{
    QLinearGradient fill(0, 16, 0, 240);
    fill.setColorAt(0, QColor(0x2f, 0x5d, 0x8a));
    fill.setColorAt(1, QColor(0x1b, 0x35, 0x5a));
    c.p.setPen(QPen(QColor(0x12, 0x24, 0x3d), c.Stroke(4, 1)));
    c.p.setBrush(fill);
    c.p.drawRoundedRect(QRectF(12, 12, 232, 232), 44, 44);
}

QPainterPath LeftBrace(double x, double top, double bottom)
{
    const double mid = (top + bottom) / 2;
    const double w = 26;
    QPainterPath path(QPointF(x + w, top));
    path.cubicTo(x + 4, top, x + 4, top + 10, x + 4, top + 28);
    path.lineTo(x + 4, mid - 18);
    path.cubicTo(x + 4, mid - 6, x - 2, mid, x - 14, mid);
    path.cubicTo(x - 2, mid, x + 4, mid + 6, x + 4, mid + 18);
    path.lineTo(x + 4, bottom - 28);
    path.cubicTo(x + 4, bottom - 10, x + 4, bottom, x + w, bottom);
    return path;
}

void DrawBraces(const Canvas& c)
{
    QPen pen(QColor(0xf4, 0xf1, 0xe8), c.Stroke(15, 1.6), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    c.p.setPen(pen);
    c.p.setBrush(Qt::NoBrush);
    const QPainterPath left = LeftBrace(62, 58, 198);
    c.p.drawPath(left);
    // The right brace is the left one mirrored about the tile's centre line.
    QTransform mirror;
    mirror.translate(256, 0);
    mirror.scale(-1, 1);
    c.p.drawPath(mirror.map(left));
}

void DrawQuill(const Canvas& c, bool detailed)
{
    c.p.save();
    // The quill lies along the x axis from its nib at the origin, tilted up to the right.
    c.p.translate(96, 206);
    c.p.rotate(-52);

    QPainterPath vane(QPointF(48, 0));
    vane.cubicTo(90, -44, 170, -46, 228, -6);
    vane.cubicTo(236, -2, 236, 2, 228, 4);
    vane.cubicTo(170, 30, 100, 32, 48, 0);
    QLinearGradient feather(0, -40, 0, 30);
    feather.setColorAt(0, QColor(0xff, 0xd1, 0x66));
    feather.setColorAt(1, QColor(0xf0, 0x8c, 0x2e));
    c.p.setPen(QPen(QColor(0x8a, 0x4b, 0x12), c.Stroke(3, 0.8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    c.p.setBrush(feather);
    c.p.drawPath(vane);

    if (detailed) {
        // Notches in the vane, as a real feather has.
        c.p.setPen(QPen(QColor(0xb8, 0x62, 0x1b), 2.5, Qt::SolidLine, Qt::RoundCap));
        for (const double x : {96.0, 132.0, 168.0}) c.p.drawLine(QPointF(x, 0), QPointF(x + 22, -26));
        for (const double x : {110.0, 150.0}) c.p.drawLine(QPointF(x, 0), QPointF(x + 18, 20));
    }

    // The shaft, from the nib's end to the tip of the vane.
    c.p.setPen(QPen(QColor(0x6b, 0x3a, 0x10), c.Stroke(5, 1), Qt::SolidLine, Qt::RoundCap));
    c.p.drawLine(QPointF(20, 0), QPointF(222, 0));

    // The nib.
    QPainterPath nib(QPointF(0, 0));
    nib.lineTo(26, -8);
    nib.lineTo(30, 0);
    nib.lineTo(26, 8);
    nib.closeSubpath();
    c.p.setPen(QPen(QColor(0x20, 0x20, 0x24), c.Stroke(2, 0.6), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    c.p.setBrush(QColor(0x2a, 0x2a, 0x30));
    c.p.drawPath(nib);
    c.p.restore();
}

QImage DrawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);
    const Canvas c{p, 256.0 / size};
    DrawTile(c);
    DrawBraces(c);
    DrawQuill(c, size >= 48);
    return image;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTDIR SIZE...\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // The window starts from the pixels themselves, as read back from each PNG
    // and one size after the other, so that it decodes no image at start-up.
    QFile pixels(dir + QStringLiteral("/quillmark-icons.rgba"));
    if (!pixels.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(pixels.fileName()));
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const QString file = QStringLiteral("%1/quillmark-%2.png").arg(dir).arg(size);
        if (size <= 0 || !DrawIcon(size).save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        const QImage image = QImage(file).convertToFormat(QImage::Format_RGBA8888);
        for (int y = 0; y < image.height(); ++y)
            pixels.write(reinterpret_cast<const char*>(image.constScanLine(y)), qsizetype{4} * image.width());
    }
    return pixels.flush() ? 0 : 1;
}
