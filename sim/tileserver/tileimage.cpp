/*
 * Draws deterministic tiles. Render colours each pixel from its world position, choosing field
 * colour, crop-row direction and edge tracks by hashing the zoom and field indices with Mix, so a
 * tile always looks the same and fields continue across tile borders. A faint grid and the z/x/y
 * label go on top, and RenderPng encodes the image as PNG.
 */
#include "sim/tileserver/tileimage.h"

#include <QBuffer>

namespace {

// Mixes three values into a 64-bit hash and returns its high 32 bits; the callers use it only to
// choose among fixed options.
quint32 Mix(quint64 a, quint64 b, quint64 c)
{
    quint64 h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull) * 0xBF58476D1CE4E5B9ull ^
                (c + 0x94D049BB133111EBull) * 0xD6E8FEB86659FD93ull;
    h ^= h >> 31;
    h *= 0x9E3779B97F4A7C15ull;
    return quint32(h >> 32);
}

// 3 x 5 pixel glyphs for the digits and '/', one row per 3 bits.
const quint8 Glyphs[11][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {1, 1, 2, 4, 4},
};

void DrawLabel(QImage &image, const QString &text)
{
    const int scale = 2;
    // Each character takes 4 cells, 3 of glyph and 1 of gap, at 2 pixels per cell, plus a margin:
    // "3/5/2" has 5 characters, so 5 * 4 * 2 + 2 = 42 pixels.
    const int width = text.size() * 4 * scale + scale;
    const int height = 7 * scale;
    const int left = 3;
    // The white box sits 3 pixels above the bottom edge and is 14 pixels tall.
    const int top = image.height() - height - 3;
    for (int yy = top; yy < top + height; ++yy)
        for (int xx = left; xx < left + width && xx < image.width(); ++xx)
            image.setPixel(xx, yy, qRgb(255, 255, 255));
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Only digits and '/' have glyphs; any other character, such as a minus sign, leaves its
        // cell blank.
        const int glyph = c == '/' ? 10 : c.digitValue();
        if (glyph < 0)
            continue;
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (Glyphs[glyph][row] & (4 >> col))
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx) {
                            const int px = left + scale + (i * 4 + col) * scale + dx;
                            const int py = top + scale + row * scale + dy;
                            // A label wider than the tile is clipped at the right edge.
                            if (px < image.width())
                                image.setPixel(px, py, qRgb(20, 20, 20));
                        }
    }
}

} // namespace

QImage TileImage::Render(int zoom, int x, int y)
{
    static const QRgb Fields[] = {qRgb(108, 150, 62), qRgb(140, 170, 80), qRgb(190, 180, 100),
                                  qRgb(160, 130, 80), qRgb(90, 130, 70),  qRgb(175, 190, 95)};
    const QRgb track = qRgb(200, 180, 140);
    const int parcel = 96; // world pixels per field
    QImage image(256, 256, QImage::Format_RGB32);
    for (int py = 0; py < 256; ++py) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(py));
        // World pixel coordinates are 64-bit because x * 256 outgrows an int at deep zooms.
        const qint64 gy = qint64(y) * 256 + py;
        for (int px = 0; px < 256; ++px) {
            const qint64 gx = qint64(x) * 256 + px;
            // Field indices are world pixels divided by the 96-pixel parcel, so gx 200 lies in
            // field 2.
            const qint64 fi = gx / parcel;
            const qint64 fj = gy / parcel;
            const quint32 h = Mix(zoom, fi, fj);
            QRgb c = Fields[h % 6];
            // Crop rows run one way or the other in each field.
            const qint64 along = (h & 64) ? gx : gy;
            if (along % 6 < 2)
                c = qRgb(qRed(c) * 9 / 10, qGreen(c) * 9 / 10, qBlue(c) * 9 / 10);
            // Tracks on some field edges.
            const bool westEdge = gx % parcel < 3 && (Mix(zoom, fi, fj * 7 + 1) % 3 == 0);
            const bool northEdge = gy % parcel < 3 && (Mix(zoom, fi * 5 + 2, fj) % 3 == 0);
            if (westEdge || northEdge)
                c = track;
            // The faint grid: every 32 pixels, stronger on the tile border.
            const int grid = (px == 0 || py == 0) ? 60 : (px % 32 == 0 || py % 32 == 0) ? 25 : 0;
            if (grid)
                c = qRgb(qRed(c) + (255 - qRed(c)) * grid / 255, qGreen(c) + (255 - qGreen(c)) * grid / 255,
                         qBlue(c) + (255 - qBlue(c)) * grid / 255);
            line[px] = c;
        }
    }
    DrawLabel(image, QString("%1/%2/%3").arg(zoom).arg(x).arg(y));
    return image;
}

QByteArray TileImage::RenderPng(int zoom, int x, int y)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Render(zoom, x, y).save(&buffer, "PNG");
    return bytes;
}
