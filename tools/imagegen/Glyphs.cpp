/*
 * Draws named pictograms with a QPainter. A static table maps each name to a lambda that strokes
 * lines, arcs and paths in a 16 x 16 design grid. drawGlyph looks up the lambda and maps the grid
 * onto the largest square centred in the box. It sets a round-capped pen and no brush, runs the
 * lambda and restores the painter. Lambdas that fill a shape reset the brush to none before
 * returning, so later strokes stay hollow.
 */
#include "Glyphs.h"

#include <QHash>
#include <QPainterPath>
#include <QtMath>
#include <functional>

namespace {

// Every glyph is drawn in a 16 x 16 design grid, scaled into its box.
constexpr qreal kGrid = 16.0;

using GlyphFn = std::function<void(QPainter&, const QColor&)>;

// Round caps make a drawn point show as a dot, which the list glyph uses for its bullets.
QPen strokePen(const QColor& c, qreal width = 1.8)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The shaft comes first. The head reverses the line to run from the tip back, cuts it to 4.5 units
// and turns it 30 degrees each way, giving two barbs from the tip.
void arrow(QPainter& p, QPointF from, QPointF to)
{
    p.drawLine(from, to);
    const QLineF line(to, from);
    for (qreal turn : {30.0, -30.0}) {
        QLineF head = line;
        head.setLength(4.5);
        head.setAngle(line.angle() + turn);
        p.drawLine(head);
    }
}

void trayBase(QPainter& p)
{
    p.drawPolyline(QPolygonF({{2, 10}, {2, 14}, {14, 14}, {14, 10}}));
}

// Draws a folder with a tab, filled with a lighter tint of c. When open is set, a slanted front
// panel in a middle tint is added. The brush is cleared at the end because pen-only strokes
// follow.
void folderShape(QPainter& p, const QColor& c, bool open)
{
    QPainterPath path;
    path.moveTo(1.5, 4);
    path.lineTo(6, 4);
    path.lineTo(7.5, 5.5);
    path.lineTo(14.5, 5.5);
    path.lineTo(14.5, 13.5);
    path.lineTo(1.5, 13.5);
    path.closeSubpath();
    p.setBrush(c.lighter(150));
    p.drawPath(path);
    if (open) {
        p.setBrush(c.lighter(120));
        p.drawPolygon(QPolygonF({{3.5, 8}, {15.5, 8}, {14, 13.5}, {1.5, 13.5}}));
    }
    p.setBrush(Qt::NoBrush);
}

// A bin with lid, handle, tapering body and one rib. Delete and recycle draw it alone and differ
// only in glyphColor; clear adds a cross.
void trash(QPainter& p)
{
    p.drawLine(QPointF(2.5, 4), QPointF(13.5, 4));
    p.drawLine(QPointF(6, 4), QPointF(6.5, 2));
    p.drawLine(QPointF(6.5, 2), QPointF(9.5, 2));
    p.drawLine(QPointF(9.5, 2), QPointF(10, 4));
    p.drawPolyline(QPolygonF({{4, 4}, {5, 14}, {11, 14}, {12, 4}}));
    p.drawLine(QPointF(8, 6.5), QPointF(8, 11.5));
}

const QHash<QString, GlyphFn>& glyphs()
{
    // The table is built on the first call and kept after that. Keys are case-sensitive names.
    static const QHash<QString, GlyphFn> table = {
        {"close", [](QPainter& p, const QColor&) {
             p.drawLine(QPointF(4, 4), QPointF(12, 12));
             p.drawLine(QPointF(12, 4), QPointF(4, 12));
         }},
        {"min", [](QPainter& p, const QColor&) { p.drawLine(QPointF(4, 11), QPointF(12, 11)); }},
        {"max", [](QPainter& p, const QColor&) { p.drawRect(QRectF(4, 4, 8, 8)); }},
        {"set", [](QPainter& p, const QColor&) {
             // A gear with eight teeth every 45 degrees, each a radial stroke from the rim at
             // radius 4.2 out to 6.5, around a small hub.
             for (int i = 0; i < 8; ++i) {
                 const qreal a = qDegreesToRadians(i * 45.0);
                 p.drawLine(QPointF(8 + 4.2 * qCos(a), 8 + 4.2 * qSin(a)),
                            QPointF(8 + 6.5 * qCos(a), 8 + 6.5 * qSin(a)));
             }
             p.drawEllipse(QPointF(8, 8), 4.2, 4.2);
             p.drawEllipse(QPointF(8, 8), 1.5, 1.5);
         }},
        {"back", [](QPainter& p, const QColor&) { arrow(p, {13, 8}, {3, 8}); }},
        {"forward", [](QPainter& p, const QColor&) { arrow(p, {3, 8}, {13, 8}); }},
        {"refresh", [](QPainter& p, const QColor&) {
             // Qt arc angles count sixteenths of a degree, counter-clockwise from three o'clock.
             // Starting at 60 and spanning 280 leaves an 80-degree gap near the top, where the
             // polyline draws the arrow head.
             p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 280 * 16);
             p.drawPolyline(QPolygonF({{10.2, 1.3}, {11.6, 3.7}, {9, 4.8}}));
         }},
        {"upload", [](QPainter& p, const QColor&) { arrow(p, {8, 11}, {8, 2}); trayBase(p); }},
        {"download", [](QPainter& p, const QColor&) { arrow(p, {8, 2}, {8, 11}); trayBase(p); }},
        {"save", [](QPainter& p, const QColor&) {
             p.drawRect(QRectF(2.5, 2.5, 11, 11));
             p.drawRect(QRectF(5, 2.5, 6, 4));
             p.drawRect(QRectF(4.5, 9, 7, 4.5));
         }},
        {"delete", [](QPainter& p, const QColor&) { trash(p); }},
        {"recycle", [](QPainter& p, const QColor&) { trash(p); }},
        {"clear", [](QPainter& p, const QColor&) {
             trash(p);
             p.drawLine(QPointF(10.5, 9), QPointF(15, 13.5));
             p.drawLine(QPointF(15, 9), QPointF(10.5, 13.5));
         }},
        {"move", [](QPainter& p, const QColor& c) {
             folderShape(p, c, false);
             arrow(p, {1, 1.8}, {9, 1.8});
         }},
        {"share", [](QPainter& p, const QColor& c) {
             p.drawLine(QPointF(4, 8), QPointF(12, 3.5));
             p.drawLine(QPointF(4, 8), QPointF(12, 12.5));
             p.setBrush(c);
             for (QPointF pt : {QPointF(4, 8), QPointF(12, 3.5), QPointF(12, 12.5)})
                 p.drawEllipse(pt, 2.2, 2.2);
             p.setBrush(Qt::NoBrush);
         }},
        {"restore", [](QPainter& p, const QColor&) {
             // The arc runs from six o'clock (-90) 200 degrees counter-clockwise up the right side
             // to just past twelve. There the arrow leaves leftward, and the bottom stroke closes
             // the loop.
             p.drawArc(QRectF(3, 4, 11, 10), -90 * 16, 200 * 16);
             p.drawLine(QPointF(8.5, 14), QPointF(5, 14));
             arrow(p, {8, 4}, {2.5, 4});
         }},
        {"folderadd", [](QPainter& p, const QColor& c) {
             folderShape(p, c, false);
             p.drawLine(QPointF(8, 7.5), QPointF(8, 12));
             p.drawLine(QPointF(5.8, 9.7), QPointF(10.2, 9.7));
         }},
        {"opendir", [](QPainter& p, const QColor& c) { folderShape(p, c, true); }},
        {"rename", [](QPainter& p, const QColor&) {
             p.drawPolygon(QPolygonF({{3, 13}, {3.5, 10}, {11, 2.5}, {13.5, 5}, {6, 12.5}}));
             p.drawLine(QPointF(9.5, 4), QPointF(12, 6.5));
         }},
        {"web", [](QPainter& p, const QColor&) {
             p.drawEllipse(QRectF(2, 2, 12, 12));
             p.drawEllipse(QRectF(5.5, 2, 5, 12));
             p.drawLine(QPointF(2, 8), QPointF(14, 8));
         }},
        {"about", [](QPainter& p, const QColor& c) {
             p.drawEllipse(QRectF(2, 2, 12, 12));
             p.drawLine(QPointF(8, 7), QPointF(8, 11.5));
             p.setBrush(c);
             p.drawEllipse(QPointF(8, 4.8), 0.6, 0.6);
             p.setBrush(Qt::NoBrush);
         }},
        {"switch", [](QPainter& p, const QColor&) {
             arrow(p, {3, 5}, {13, 5});
             arrow(p, {13, 11}, {3, 11});
         }},
        {"quit", [](QPainter& p, const QColor&) {
             // Starting at 120 and spanning 300 ends at 60, leaving a gap centred on twelve
             // o'clock for the vertical stroke.
             p.drawArc(QRectF(2.5, 3, 11, 11), 120 * 16, 300 * 16);
             p.drawLine(QPointF(8, 1.8), QPointF(8, 8));
         }},
        {"hot", [](QPainter& p, const QColor& c) {
             // The outline runs from the tip down the right side and round the base, then up the
             // left and through an inner notch back to the tip.
             QPainterPath flame;
             flame.moveTo(8, 1.5);
             flame.cubicTo(13, 6, 14, 10, 11.5, 13);
             flame.cubicTo(10, 14.8, 6, 14.8, 4.5, 13);
             flame.cubicTo(2.5, 10.5, 4, 7.5, 6, 6);
             flame.cubicTo(6, 8, 7, 9, 8, 9);
             flame.cubicTo(9, 6, 7.5, 4, 8, 1.5);
             p.setBrush(c.lighter(130));
             p.drawPath(flame);
             p.setBrush(Qt::NoBrush);
         }},
        {"list", [](QPainter& p, const QColor&) {
             for (qreal y : {4.0, 8.0, 12.0}) {
                 p.drawPoint(QPointF(3, y));
                 p.drawLine(QPointF(6, y), QPointF(13.5, y));
             }
         }},
        {"icons", [](QPainter& p, const QColor&) {
             for (qreal x : {3.0, 9.0})
                 for (qreal y : {3.0, 9.0})
                     p.drawRect(QRectF(x, y, 4, 4));
         }},
        {"drop", [](QPainter& p, const QColor&) {
             arrow(p, {8, 1.5}, {8, 10});
             p.drawPolyline(QPolygonF({{2, 9}, {2, 14}, {14, 14}, {14, 9}}));
         }},
    };
    return table;
}

} // namespace

// Returns false, with the painter untouched, when the name is not in the table.
bool drawGlyph(QPainter& p, const QString& name, const QRectF& box, const QColor& color)
{
    const auto it = glyphs().constFind(name);
    if (it == glyphs().constEnd())
        return false;
    // Example: box (0, 0, 40, 24) gives side 24, a shift to (8, 0) and a scale of 1.5, so the grid
    // fills the centred 24 x 24 square.
    const qreal side = qMin(box.width(), box.height());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    p.scale(side / kGrid, side / kGrid);
    // The width is in grid units and scales with the glyph: 1.6 below a side of 20, else 1.4, e.g.
    // 2.8 pixels at side 32.
    p.setPen(strokePen(color, side < 20 ? 1.6 : 1.4));
    p.setBrush(Qt::NoBrush);
    (*it)(p, color);
    p.restore();
    return true;
}

QColor glyphColor(const QString& name)
{
    static const QHash<QString, QColor> colours = {
        {"delete", QColor(200, 55, 50)},   {"clear", QColor(200, 55, 50)},
        {"quit", QColor(200, 55, 50)},     {"hot", QColor(232, 110, 30)},
        {"folderadd", QColor(205, 150, 20)}, {"opendir", QColor(205, 150, 20)},
        {"move", QColor(205, 150, 20)},    {"restore", QColor(40, 140, 70)},
        {"share", QColor(40, 140, 70)},    {"recycle", QColor(90, 110, 130)},
        {"rename", QColor(120, 80, 170)},  {"about", QColor(40, 110, 200)},
    };
    // Names not in the table, unknown ones included, get the default blue.
    return colours.value(name, QColor(35, 105, 190));
}
