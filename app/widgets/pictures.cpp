/*
 * Draws the window's small pictures with QPainter. Each helper paints in an s-by-s square, with
 * every point and most pen widths given as fractions of s, so a glyph scales with the size asked
 * for. DrawPicture makes the pixmap and picks the helper. DrawAbout and DrawLogo ignore ink and
 * use fixed colours.
 */
#include "app/widgets/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace quorvane {

namespace {

void DrawLoad(QPainter& p, double s, const QColor& ink) {
    // An open folder.
    p.setPen(QPen(ink, s / 16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xf3, 0xc9, 0x5b));
    QPainterPath back;
    back.moveTo(s * 0.12, s * 0.25);
    back.lineTo(s * 0.40, s * 0.25);
    back.lineTo(s * 0.47, s * 0.33);
    back.lineTo(s * 0.85, s * 0.33);
    back.lineTo(s * 0.85, s * 0.80);
    back.lineTo(s * 0.12, s * 0.80);
    back.closeSubpath();
    p.drawPath(back);
    // The front flap is drawn second, so it covers the lower part of the back and the folder looks
    // open.
    p.setBrush(QColor(0xfb, 0xdd, 0x85));
    QPainterPath front;
    front.moveTo(s * 0.12, s * 0.80);
    front.lineTo(s * 0.24, s * 0.45);
    front.lineTo(s * 0.95, s * 0.45);
    front.lineTo(s * 0.85, s * 0.80);
    front.closeSubpath();
    p.drawPath(front);
}

void DrawSave(QPainter& p, double s, const QColor& ink) {
    // A tray with a downward arrow.
    p.setPen(QPen(ink, s / 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath tray;
    // The path is left unclosed, so it forms a U with an open top, and without a brush nothing is
    // filled.
    tray.moveTo(s * 0.15, s * 0.60);
    tray.lineTo(s * 0.15, s * 0.85);
    tray.lineTo(s * 0.85, s * 0.85);
    tray.lineTo(s * 0.85, s * 0.60);
    p.drawPath(tray);
    p.setPen(QPen(QColor(0x2b, 0x6c, 0xb0), s / 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The shaft ends at 0.66, just above the head's tip at 0.67, so its round cap meets the point.
    p.drawLine(QPointF(s * 0.5, s * 0.12), QPointF(s * 0.5, s * 0.66));
    QPainterPath head;
    head.moveTo(s * 0.30, s * 0.47);
    head.lineTo(s * 0.50, s * 0.67);
    head.lineTo(s * 0.70, s * 0.47);
    p.drawPath(head);
}

void DrawAbout(QPainter& p, double s, const QColor&) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2b, 0x6c, 0xb0));
    p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
    // A white dot and a rounded bar over the blue disc make the letter i.
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(s * 0.5, s * 0.3), s * 0.06, s * 0.06);
    p.drawRoundedRect(QRectF(s * 0.44, s * 0.42, s * 0.12, s * 0.34), s * 0.04, s * 0.04);
}

void DrawManual(QPainter& p, double s, const QColor& ink) {
    p.setPen(QPen(ink, s / 16));
    p.setBrush(QColor(0xe8, 0xee, 0xf6));
    p.drawRect(QRectF(s * 0.2, s * 0.15, s * 0.6, s * 0.7));
    for (int i = 0; i < 4; ++i) {
        // The lines sit at 0.32, 0.44, 0.56 and 0.68 of s.
        const double y = s * (0.32 + 0.12 * i);
        p.drawLine(QPointF(s * 0.3, y), QPointF(s * 0.7, y));
    }
}

void DrawArrow(QPainter& p, double s, const QColor& ink) {
    p.setPen(QPen(ink, s / 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(s * 0.15, s * 0.5), QPointF(s * 0.8, s * 0.5));
    // No brush is set here. The fresh painter from DrawPicture has none, so the head is two open
    // strokes.
    QPainterPath head;
    head.moveTo(s * 0.55, s * 0.28);
    head.lineTo(s * 0.82, s * 0.5);
    head.lineTo(s * 0.55, s * 0.72);
    p.drawPath(head);
}

void DrawShiftKey(QPainter& p, double s, const QColor& ink) {
    // An outlined upward arrow.
    p.setPen(QPen(ink, s / 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath arrow;
    arrow.moveTo(s * 0.5, s * 0.08);
    arrow.lineTo(s * 0.92, s * 0.52);
    arrow.lineTo(s * 0.70, s * 0.52);
    arrow.lineTo(s * 0.70, s * 0.92);
    arrow.lineTo(s * 0.30, s * 0.92);
    arrow.lineTo(s * 0.30, s * 0.52);
    arrow.lineTo(s * 0.08, s * 0.52);
    arrow.closeSubpath();
    p.drawPath(arrow);
}

void DrawLogo(QPainter& p, double s, const QColor&) {
    // A pink rounded cube seen from above a corner.
    const QPointF top(s * 0.5, s * 0.1), left(s * 0.1, s * 0.32), right(s * 0.9, s * 0.32),
        centre(s * 0.5, s * 0.54), bottom(s * 0.5, s * 0.95), bl(s * 0.1, s * 0.74),
        br(s * 0.9, s * 0.74);
    p.setPen(QPen(QColor(0x7a, 0x2c, 0x40), s / 40, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xf6, 0x9a, 0xb0));
    p.drawPolygon(QPolygonF({top, right, centre, left}));
    p.setBrush(QColor(0xee, 0x6f, 0x8c));
    p.drawPolygon(QPolygonF({left, centre, bottom, bl}));
    p.setBrush(QColor(0xc4, 0x4e, 0x6b));
    p.drawPolygon(QPolygonF({centre, right, br, bottom}));
}

} // namespace

QPixmap DrawPicture(TPicture picture, int size, const QColor& ink) {
    // The pixmap has twice the pixels with device pixel ratio 2, so it is sharp on dense screens
    // but lays out at size by size. Size 16 gives 32×32 pixels, with drawing coordinates from 0 to
    // 16.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    // The pixmap is cleared first because a new QPixmap's contents are undefined and the glyphs
    // leave their corners bare.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    switch (picture) {
    case TPicture::Load:
        DrawLoad(p, s, ink);
        break;
    case TPicture::Save:
        DrawSave(p, s, ink);
        break;
    case TPicture::About:
        DrawAbout(p, s, ink);
        break;
    case TPicture::Manual:
        DrawManual(p, s, ink);
        break;
    case TPicture::Arrow:
        DrawArrow(p, s, ink);
        break;
    case TPicture::ShiftKey:
        DrawShiftKey(p, s, ink);
        break;
    case TPicture::Logo:
        DrawLogo(p, s, ink);
        break;
    }
    return pixmap;
}

} // namespace quorvane
