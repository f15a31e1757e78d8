/*
 * Draws the images of the list. A static table maps each kind word to a routine that paints into a
 * Canvas, which bundles the painter, the logical rectangle, the list entry and the error slot.
 * drawImage finds the routine and prepares a transparent image of size times scale, whose device
 * pixel ratio lets routines paint in list units; it turns a false return into a null image.
 * Routines read state, glyph, colour or caption from the entry's arguments by position, and
 * Canvas::state and Canvas::glyph write the error text for an unknown word. captionFontProblem
 * lets a caller refuse to draw when the caption family would be replaced.
 */
#include "Kinds.h"

#include "Glyphs.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <functional>

namespace {

// Every caption goes through captionFont with this family; captionFontProblem checks that it is
// really the family drawn with.
const QString kCjkFamily = QStringLiteral("WenQuanYi Zen Hei");
const QColor kBrandDark(28, 82, 150);
const QColor kBrand(47, 120, 196);
const QColor kBrandLight(120, 180, 240);
const QColor kPanelTop(246, 250, 254);
const QColor kPanelBottom(222, 234, 247);
const QColor kPanelBorder(150, 178, 212);
const QColor kDisabled(160, 166, 172);

// Parsed from the lower-case words normal, hover, press and disabled; any other spelling, capitals
// included, is refused.
enum class State { Normal, Hover, Press, Disabled };

bool parseState(const QString& text, State* state)
{
    static const QHash<QString, State> states = {{"normal", State::Normal},
        {"hover", State::Hover}, {"press", State::Press}, {"disabled", State::Disabled}};
    const auto it = states.constFind(text);
    if (it == states.constEnd())
        return false;
    *state = *it;
    return true;
}

// Rest, hover and pressed looks of one surface differ in brightness; disabled turns grey.
QLinearGradient stateGradient(const QRectF& r, State s)
{
    // Vertical gradient from the top edge of r to its bottom; each state sets only the two end
    // stops.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    switch (s) {
    case State::Normal: g.setColorAt(0, QColor(98, 160, 228)); g.setColorAt(1, kBrand); break;
    case State::Hover: g.setColorAt(0, QColor(140, 196, 248)); g.setColorAt(1, QColor(76, 148, 222)); break;
    case State::Press: g.setColorAt(0, kBrandDark); g.setColorAt(1, QColor(40, 100, 170)); break;
    case State::Disabled: g.setColorAt(0, QColor(214, 218, 222)); g.setColorAt(1, QColor(188, 193, 198)); break;
    }
    return g;
}

// Pixel size rather than points, so captions are measured in the same list units as the shapes.
QFont captionFont(int pixelSize, bool bold = false)
{
    QFont f(kCjkFamily);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

void roundedPanel(QPainter& p, const QRectF& r, const QBrush& fill, const QColor& border, qreal radius)
{
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    // The half-unit inset puts the one-wide border on pixel centres inside r, so the edge of the
    // image does not cut it in half.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void cloud(QPainter& p, const QRectF& r, const QBrush& fill)
{
    QPainterPath path;
    // Winding fill: where the puffs overlap they add up instead of cutting holes.
    path.setFillRule(Qt::WindingFill);
    // Puffs and the base rectangle are fractions of r, so the cloud stretches with any box; the
    // rectangle fills in the flat base.
    const qreal w = r.width(), h = r.height();
    path.addEllipse(QRectF(r.left(), r.top() + h * 0.35, w * 0.45, h * 0.6));
    path.addEllipse(QRectF(r.left() + w * 0.22, r.top(), w * 0.5, h * 0.85));
    path.addEllipse(QRectF(r.left() + w * 0.5, r.top() + h * 0.25, w * 0.5, h * 0.7));
    path.addRect(QRectF(r.left() + w * 0.2, r.top() + h * 0.6, w * 0.6, h * 0.35));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
}

// Passed to every routine: p paints, r is the entry's size at the origin in list units, entry
// supplies the arguments, and error receives the message when a routine fails.
struct Canvas {
    QPainter& p;
    QRectF r;
    const ImageSpec& entry;
    QString* error;

    // Reads argument i as a state; on failure it writes the word and the entry's path into *error,
    // so the routine can return false at once.
    bool state(int i, State* s) const
    {
        if (parseState(entry.arg(i), s))
            return true;
        *error = QStringLiteral("unknown state '%1' in %2").arg(entry.arg(i), entry.path);
        return false;
    }
    // drawGlyph does the drawing; a false result is reported as an unknown glyph name.
    bool glyph(const QString& name, const QRectF& box, const QColor& c) const
    {
        if (drawGlyph(p, name, box, c))
            return true;
        *error = QStringLiteral("unknown glyph '%1' in %2").arg(name, entry.path);
        return false;
    }
    // Arguments from index i on, joined: a caption may hold blanks.
    QString text(int i) const { return entry.args.mid(i).join(QLatin1Char(' ')); }
};

using KindFn = std::function<bool(Canvas&)>;

bool drawStrip(Canvas& c)
{
    QLinearGradient g(c.r.topLeft(), c.r.bottomLeft());
    g.setColorAt(0, QColor(64, 136, 210));
    g.setColorAt(1, kBrandDark);
    c.p.fillRect(c.r, g);
    // The darker bottom line is placed from r's height, so it stays on the lower edge at any size.
    c.p.fillRect(QRectF(0, c.r.height() - 1, c.r.width(), 1), QColor(20, 60, 115));
    return true;
}

bool drawPanel(Canvas& c)
{
    QLinearGradient g(c.r.topLeft(), c.r.bottomLeft());
    g.setColorAt(0, kPanelTop);
    g.setColorAt(1, kPanelBottom);
    c.p.fillRect(c.r, g);
    c.p.setPen(kPanelBorder);
    c.p.setBrush(Qt::NoBrush);
    // Shrunk by one on the right and bottom so the outline's right and bottom sides land inside r.
    c.p.drawRect(c.r.adjusted(0, 0, -1, -1));
    return true;
}

// A whole dialog face: title band over a light body.
bool drawDialog(Canvas& c)
{
    roundedPanel(c.p, c.r, kPanelTop, kPanelBorder, 4);
    // The gradient spans a fixed 30 units from the top, the full band height for dialogs at least
    // 90 tall.
    QLinearGradient g(0, 0, 0, 30);
    g.setColorAt(0, QColor(64, 136, 210));
    g.setColorAt(1, kBrandDark);
    QPainterPath band;
    // The band is the whole rounded face intersected with a top rectangle, so its upper corners
    // follow the face's rounding while its lower edge stays straight.
    band.addRoundedRect(c.r.adjusted(0.5, 0.5, -0.5, 0), 4, 4);
    QPainterPath top;
    // The band is 30 tall or a third of the face, whichever is less: a 60-tall dialog gets a
    // 20-tall band.
    top.addRect(QRectF(0, 0, c.r.width(), qMin<qreal>(30, c.r.height() / 3)));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(g);
    c.p.drawPath(band.intersected(top));
    return true;
}

bool drawFooter(Canvas& c)
{
    QLinearGradient g(c.r.topLeft(), c.r.bottomLeft());
    g.setColorAt(0, QColor(236, 241, 247));
    g.setColorAt(1, QColor(214, 223, 234));
    c.p.fillRect(c.r, g);
    // One-unit line on the top edge to part the footer from what lies above it.
    c.p.fillRect(QRectF(0, 0, c.r.width(), 1), kPanelBorder);
    return true;
}

bool drawBar(Canvas& c)
{
    QLinearGradient g(c.r.topLeft(), c.r.bottomLeft());
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, QColor(232, 239, 247));
    c.p.fillRect(c.r, g);
    c.p.fillRect(QRectF(0, c.r.height() - 1, c.r.width(), 1), QColor(196, 208, 222));
    return true;
}

bool drawArea(Canvas& c)
{
    QLinearGradient g(c.r.topLeft(), c.r.bottomLeft());
    g.setColorAt(0, QColor(240, 246, 252));
    g.setColorAt(1, QColor(226, 236, 247));
    c.p.fillRect(c.r, g);
    return true;
}

bool drawUserBox(Canvas& c)
{
    QLinearGradient g(c.r.topLeft(), c.r.bottomLeft());
    g.setColorAt(0, QColor(250, 252, 255));
    g.setColorAt(1, QColor(218, 232, 248));
    c.p.fillRect(c.r, g);
    c.p.fillRect(QRectF(0, c.r.height() - 1, c.r.width(), 1), kPanelBorder);
    return true;
}

bool drawBanner(Canvas& c)
{
    // Runs left to right, unlike the top-to-bottom washes of the other bands.
    QLinearGradient g(c.r.topLeft(), c.r.topRight());
    g.setColorAt(0, QColor(90, 160, 228));
    g.setColorAt(1, QColor(170, 214, 250));
    c.p.fillRect(c.r, g);
    // Sized from the height: for a height of 40, the cloud is 44 wide and 24 tall, 20 in and 8
    // down; the caption starts at 20 + 1.4 × 40 = 76 in 18 px type.
    cloud(c.p, QRectF(20, c.r.height() * 0.2, c.r.height() * 1.1, c.r.height() * 0.6), Qt::white);
    c.p.setPen(Qt::white);
    c.p.setFont(captionFont(int(c.r.height() * 0.45), true));
    c.p.drawText(c.r.adjusted(c.r.height() * 1.4 + 20, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                 QStringLiteral("Rezmo"));
    return true;
}

bool drawLogo(Canvas& c)
{
    QLinearGradient g(c.r.topLeft(), c.r.bottomLeft());
    g.setColorAt(0, kBrandLight);
    g.setColorAt(1, kBrand);
    // The cloud loses 15% of the height at the top and 10% at the bottom; the letter is lowered by
    // 20% so it sits in the cloud's body.
    cloud(c.p, c.r.adjusted(0, c.r.height() * 0.15, 0, -c.r.height() * 0.1), g);
    c.p.setPen(Qt::white);
    // Never below 7 px: a 12-tall logo would get int(5.4) = 5, raised to 7.
    c.p.setFont(captionFont(qMax(7, int(c.r.height() * 0.45)), true));
    c.p.drawText(c.r.adjusted(0, c.r.height() * 0.2, 0, 0), Qt::AlignCenter, QStringLiteral("R"));
    return true;
}

// The splash and About artwork: a large cloud above the product name.
bool drawArtwork(Canvas& c)
{
    QLinearGradient g(c.r.topLeft(), c.r.bottomLeft());
    g.setColorAt(0, kBrandLight);
    g.setColorAt(1, kBrand);
    // Cloud and letter are placed from the width with fixed font sizes; the caption sits in a
    // 36-tall box 42 above the bottom.
    cloud(c.p, QRectF(2, 10, c.r.width() - 4, c.r.width() * 0.62), g);
    c.p.setPen(Qt::white);
    c.p.setFont(captionFont(34, true));
    c.p.drawText(QRectF(0, 10, c.r.width(), c.r.width() * 0.66), Qt::AlignCenter, QStringLiteral("R"));
    c.p.setPen(kBrandDark);
    c.p.setFont(captionFont(20, true));
    c.p.drawText(QRectF(0, c.r.height() - 42, c.r.width(), 36), Qt::AlignCenter, QStringLiteral("Rezmo"));
    return true;
}

bool drawButton(Canvas& c)
{
    State s;
    if (!c.state(0, &s))
        return false;
    // The gradient spans the full r while the panel is inset by one; Press takes the darker
    // outline.
    roundedPanel(c.p, c.r.adjusted(1, 1, -1, -1), stateGradient(c.r, s),
                 s == State::Press ? kBrandDark : QColor(36, 96, 168), 4);
    const QString caption = c.text(1);
    if (!caption.isEmpty()) {
        c.p.setPen(s == State::Disabled ? QColor(120, 126, 132) : Qt::white);
        // Caption is 45% of the height, capped at 14: a 24-tall button gets 10 px and a 40-tall
        // one 14; when pressed it also moves down one unit.
        c.p.setFont(captionFont(qMin(14, int(c.r.height() * 0.45)), true));
        c.p.drawText(c.r.translated(0, s == State::Press ? 1 : 0), Qt::AlignCenter, caption);
    }
    return true;
}

// Title-bar controls: white glyph; hover and press add a backdrop (red for close).
bool drawControl(Canvas& c)
{
    State s;
    // Argument 1 holds the state; argument 0 is the glyph name.
    if (!c.state(1, &s))
        return false;
    // The glyph name "close" also selects the red backdrops.
    const bool isClose = c.entry.arg(0) == QLatin1String("close");
    // Normal and Disabled draw no backdrop, only the white glyph.
    if (s == State::Hover)
        roundedPanel(c.p, c.r.adjusted(2, 2, -2, -2),
                     isClose ? QColor(224, 72, 64) : QColor(255, 255, 255, 70), Qt::transparent, 3);
    else if (s == State::Press)
        roundedPanel(c.p, c.r.adjusted(2, 2, -2, -2),
                     isClose ? QColor(168, 36, 30) : QColor(10, 40, 90, 130), Qt::transparent, 3);
    // The glyph square is 62% of the shorter side: a 30 by 24 control gets a 14.88-unit box,
    // centred, one unit lower when pressed.
    const qreal side = qMin(c.r.width(), c.r.height()) * 0.62;
    QRectF box(0, 0, side, side);
    box.moveCenter(c.r.center() + QPointF(0, s == State::Press ? 1 : 0));
    return c.glyph(c.entry.arg(0), box, Qt::white);
}

// Tool-bar buttons: glyph (and caption) on a backdrop that marks hover and press.
bool drawTool(Canvas& c)
{
    State s;
    if (!c.state(1, &s))
        return false;
    if (s == State::Hover)
        roundedPanel(c.p, c.r.adjusted(1, 1, -1, -1), QColor(230, 242, 254), QColor(130, 178, 230), 4);
    else if (s == State::Press)
        roundedPanel(c.p, c.r.adjusted(1, 1, -1, -1), QColor(176, 210, 244), QColor(60, 120, 196), 4);
    // glyphColor is given the glyph name; Disabled overrides it with grey.
    const QColor ink = s == State::Disabled ? kDisabled : glyphColor(c.entry.arg(0));
    const QPointF shift(0, s == State::Press ? 1 : 0);
    const QString caption = c.text(2);
    // A fixed 24-unit glyph, centred without a caption; with one it sits 8 in from the left and
    // the caption starts at 36, leaving 4 between them and 2 at the right.
    const qreal side = 24;
    QRectF box(0, 0, side, side);
    if (caption.isEmpty()) {
        box.moveCenter(c.r.center() + shift);
        return c.glyph(c.entry.arg(0), box, ink);
    }
    box.moveTopLeft(QPointF(8, (c.r.height() - side) / 2) + shift);
    if (!c.glyph(c.entry.arg(0), box, ink))
        return false;
    c.p.setPen(s == State::Disabled ? kDisabled : QColor(40, 60, 90));
    c.p.setFont(captionFont(14));
    c.p.drawText(QRectF(36, 0, c.r.width() - 38, c.r.height()).translated(shift),
                 Qt::AlignVCenter | Qt::AlignLeft, caption);
    return true;
}

bool drawMenuIcon(Canvas& c)
{
    // The glyph fills the whole image in its own colour; no state is read.
    return c.glyph(c.entry.arg(0), c.r, glyphColor(c.entry.arg(0)));
}

bool drawSwitch(Canvas& c)
{
    State s;
    if (!c.state(1, &s))
        return false;
    // Only Press shows as switched on, with a blue face and white glyph; every other state, which
    // must still parse, gets the pale face.
    const bool pressed = s == State::Press;
    roundedPanel(c.p, c.r.adjusted(1, 1, -1, -1), pressed ? stateGradient(c.r, State::Normal)
                 : QBrush(QColor(246, 249, 252)), pressed ? kBrandDark : QColor(170, 186, 206), 3);
    QRectF box(0, 0, 16, 16);
    box.moveCenter(c.r.center());
    return c.glyph(c.entry.arg(0), box, pressed ? Qt::white : QColor(80, 100, 125));
}

bool drawField(Canvas& c)
{
    roundedPanel(c.p, c.r, Qt::white, QColor(150, 175, 205), 3);
    return true;
}

bool drawCombo(Canvas& c)
{
    // The field face comes first, then a divider 18 from the right and a down-pointing triangle
    // centred at x + 9, the middle of that strip.
    drawField(c);
    const qreal x = c.r.width() - 18;
    c.p.fillRect(QRectF(x, 1, 1, c.r.height() - 2), QColor(200, 212, 226));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(80, 100, 125));
    const qreal mid = c.r.height() / 2;
    c.p.drawPolygon(QPolygonF({{x + 5, mid - 2}, {x + 13, mid - 2}, {x + 9, mid + 3}}));
    return true;
}

bool drawCheck(Canvas& c)
{
    // Any first argument other than "on", an absent one included, gives the empty box.
    const bool on = c.entry.arg(0) == QLatin1String("on");
    roundedPanel(c.p, c.r.adjusted(1, 1, -1, -1), on ? QBrush(kBrand) : QBrush(Qt::white),
                 on ? kBrandDark : QColor(130, 150, 175), 3);
    if (on) {
        c.p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const qreal w = c.r.width();
        // Tick points use the width for both x and y, so the mark keeps its shape on a square box.
        c.p.drawPolyline(QPolygonF({{w * 0.25, w * 0.52}, {w * 0.43, w * 0.7}, {w * 0.76, w * 0.32}}));
    }
    return true;
}

// Eight frames of a running light: the dot of frame n is bright, its predecessors fade.
bool drawProcess(Canvas& c)
{
    constexpr int kDots = 8;
    // toInt gives 0 for a missing or non-numeric argument, which fails the range check.
    const int frame = c.entry.arg(0).toInt();
    if (frame < 1 || frame > kDots) {
        *c.error = QStringLiteral("frame out of range in ") + c.entry.path;
        return false;
    }
    // Dots are spread evenly across the width, each at the centre of its step; the radius is 32%
    // of the step or the height, whichever is smaller.
    const qreal step = c.r.width() / kDots;
    const qreal radius = qMin(step, c.r.height()) * 0.32;
    for (int i = 0; i < kDots; ++i) {
        // How many steps each dot trails the current one, wrapping round: for frame 3, dot 2 has
        // age 0, dot 1 age 1, dot 0 age 2 and dot 7 age 3.
        const int age = (frame - 1 - i + kDots) % kDots;
        QColor dot = age == 0 ? QColor(255, 255, 255) : kBrandLight;
        // Trailing dots lose 45 alpha per step down to a floor of 60: ages 1 to 4 give 175, 130,
        // 85 and 60.
        dot.setAlpha(age == 0 ? 255 : qMax(60, 220 - age * 45));
        c.p.setPen(Qt::NoPen);
        // The current dot is filled with the brand blue and drawn 1.25 times larger.
        c.p.setBrush(age == 0 ? QBrush(kBrand) : QBrush(dot));
        c.p.drawEllipse(QPointF(step * (i + 0.5), c.r.height() / 2), radius * (age == 0 ? 1.25 : 1),
                        radius * (age == 0 ? 1.25 : 1));
    }
    return true;
}

// File-type icon: a page with a folded corner and a coloured band naming the type.
bool drawFileIcon(Canvas& c)
{
    // Argument 0 is any colour text QColor accepts; argument 1 is the optional tag.
    const QColor colour(c.entry.arg(0));
    if (!colour.isValid()) {
        *c.error = QStringLiteral("bad colour in ") + c.entry.path;
        return false;
    }
    // The page spans 16% to 84% of the width, and the fold cut from its top-right corner is 28% of
    // the width: 8.96 for w = 32.
    const qreal w = c.r.width(), h = c.r.height(), fold = w * 0.28;
    QPainterPath page;
    page.moveTo(w * 0.16, 1);
    page.lineTo(w * 0.84 - fold, 1);
    page.lineTo(w * 0.84, 1 + fold);
    page.lineTo(w * 0.84, h - 1);
    page.lineTo(w * 0.16, h - 1);
    page.closeSubpath();
    c.p.setPen(QPen(QColor(130, 138, 148), 1));
    c.p.setBrush(Qt::white);
    c.p.drawPath(page);
    c.p.setBrush(QColor(225, 229, 234));
    c.p.drawPolygon(QPolygonF({{w * 0.84 - fold, 1}, {w * 0.84 - fold, 1 + fold}, {w * 0.84, 1 + fold}}));
    const QString tag = c.entry.arg(1);
    // Without a tag the page gets four ruled lines in the colour instead of a band.
    if (tag.isEmpty()) {
        c.p.setPen(QPen(colour, 1.2));
        for (int i = 0; i < 4; ++i)
            c.p.drawLine(QPointF(w * 0.28, h * (0.45 + i * 0.12)), QPointF(w * 0.72, h * (0.45 + i * 0.12)));
        return true;
    }
    // The band starts at 4% of the width, left of the page edge at 16%, so it sticks out past the
    // page.
    const QRectF band(w * 0.04, h * 0.5, w * 0.72, h * 0.3);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(colour);
    c.p.drawRoundedRect(band, 2, 2);
    c.p.setPen(Qt::white);
    // Tags longer than three characters get 20% of the height instead of 26%: on a 32-tall icon
    // that is 6 px instead of 8.
    QFont f = captionFont(tag.size() > 3 ? int(h * 0.2) : int(h * 0.26), true);
    c.p.setFont(f);
    c.p.drawText(band, Qt::AlignCenter, tag);
    return true;
}

bool drawFolder(Canvas& c)
{
    const qreal w = c.r.width(), h = c.r.height();
    QLinearGradient back(0, 0, 0, h);
    back.setColorAt(0, QColor(240, 196, 80));
    back.setColorAt(1, QColor(214, 160, 40));
    c.p.setPen(QPen(QColor(180, 128, 20), 1));
    c.p.setBrush(back);
    QPainterPath tab;
    // The back sheet with its tab comes first; the front sheet, from 38% down, covers it, so the
    // tab shows only above the front.
    tab.moveTo(1.5, h * 0.2);
    tab.lineTo(w * 0.38, h * 0.2);
    tab.lineTo(w * 0.46, h * 0.3);
    tab.lineTo(w - 1.5, h * 0.3);
    tab.lineTo(w - 1.5, h * 0.86);
    tab.lineTo(1.5, h * 0.86);
    tab.closeSubpath();
    c.p.drawPath(tab);
    QLinearGradient front(0, h * 0.38, 0, h);
    front.setColorAt(0, QColor(255, 224, 120));
    front.setColorAt(1, QColor(244, 190, 60));
    c.p.setBrush(front);
    c.p.drawRoundedRect(QRectF(1.5, h * 0.38, w - 3, h * 0.48), 1.5, 1.5);
    return true;
}

bool drawAvatar(Canvas& c)
{
    const qreal w = c.r.width(), h = c.r.height();
    c.p.fillRect(c.r, QColor(222, 230, 240));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(150, 165, 185));
    c.p.drawEllipse(QPointF(w / 2, h * 0.38), w * 0.19, w * 0.19);
    // The body ellipse runs to 124% of the height, so the image's bottom edge cuts it off.
    c.p.drawEllipse(QRectF(w * 0.18, h * 0.62, w * 0.64, h * 0.62));
    return true;
}

bool drawMessageIcon(Canvas& c)
{
    const QString what = c.entry.arg(0);
    static const QHash<QString, QColor> colours = {{"ask", QColor(47, 120, 196)},
        {"notice", QColor(235, 150, 30)}, {"ok", QColor(50, 160, 80)}, {"error", QColor(210, 55, 50)}};
    // Only the four words in the table are accepted: ask and notice draw a character, ok a tick
    // and error a cross.
    if (!colours.contains(what)) {
        *c.error = QStringLiteral("unknown message icon in ") + c.entry.path;
        return false;
    }
    // The circle is the shorter side less 2, centred; the gradient's focus sits a fifth of the
    // side up and left of centre.
    const qreal side = qMin(c.r.width(), c.r.height()) - 2;
    QRectF circle(0, 0, side, side);
    circle.moveCenter(c.r.center());
    QRadialGradient g(circle.center() - QPointF(side / 5, side / 5), side);
    g.setColorAt(0, colours.value(what).lighter(150));
    g.setColorAt(1, colours.value(what));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(g);
    c.p.drawEllipse(circle);
    // Stroke width is a ninth of the side; at() places marks as fractions of the circle's box.
    c.p.setPen(QPen(Qt::white, side / 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF o = circle.topLeft();
    auto at = [&](qreal x, qreal y) { return o + QPointF(side * x, side * y); };
    if (what == QLatin1String("ok")) {
        c.p.drawPolyline(QPolygonF({at(0.27, 0.52), at(0.44, 0.68), at(0.74, 0.34)}));
    } else if (what == QLatin1String("error")) {
        c.p.drawLine(at(0.33, 0.33), at(0.67, 0.67));
        c.p.drawLine(at(0.67, 0.33), at(0.33, 0.67));
    } else {
        c.p.setPen(Qt::white);
        c.p.setFont(captionFont(int(side * 0.7), true));
        c.p.drawText(circle, Qt::AlignCenter, what == QLatin1String("ask") ? "?" : "!");
    }
    return true;
}

bool drawScroll(Canvas& c)
{
    const QString part = c.entry.arg(0);
    // As tall as wide or taller counts as vertical; this only turns the handle's gradient to run
    // across its width.
    const bool vertical = c.r.height() >= c.r.width();
    if (part == QLatin1String("track")) {
        c.p.fillRect(c.r, QColor(236, 241, 247, 200));
        return true;
    }
    if (part == QLatin1String("handle")) {
        QLinearGradient g(c.r.topLeft(), vertical ? c.r.topRight() : c.r.bottomLeft());
        g.setColorAt(0, QColor(190, 208, 230));
        g.setColorAt(1, QColor(150, 175, 206));
        roundedPanel(c.p, c.r.adjusted(2, 2, -2, -2), g, QColor(130, 156, 190), 3);
        return true;
    }
    static const QHash<QString, qreal> turns = {{"up", 0}, {"right", 90}, {"down", 180}, {"left", 270}};
    if (!turns.contains(part)) {
        *c.error = QStringLiteral("unknown scroll part in ") + c.entry.path;
        return false;
    }
    c.p.fillRect(c.r, QColor(226, 234, 244));
    // Translating to the centre and rotating lets one upward triangle serve all four directions;
    // the painter is discarded after this routine, so the transform is left as it is.
    c.p.translate(c.r.center());
    c.p.rotate(turns.value(part));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(90, 110, 135));
    // Triangle size is 28% of the width: a 16-wide button gives a = 4.48.
    const qreal a = c.r.width() * 0.28;
    c.p.drawPolygon(QPolygonF({{-a, a * 0.6}, {a, a * 0.6}, {0, -a * 0.7}}));
    return true;
}

bool drawBranch(Canvas& c)
{
    // Any first argument other than "open", an absent one included, draws the right-pointing
    // closed arrow.
    const bool open = c.entry.arg(0) == QLatin1String("open");
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(100, 118, 140));
    const qreal w = c.r.width(), h = c.r.height();
    if (open)
        c.p.drawPolygon(QPolygonF({{w * 0.15, h * 0.3}, {w * 0.85, h * 0.3}, {w * 0.5, h * 0.75}}));
    else
        c.p.drawPolygon(QPolygonF({{w * 0.3, h * 0.15}, {w * 0.75, h * 0.5}, {w * 0.3, h * 0.85}}));
    return true;
}

// Highlight behind list and tree items: a light wash for hover, a stronger one for selection.
bool drawItem(Canvas& c)
{
    // Any first argument other than "select" gives the hover wash.
    const bool selected = c.entry.arg(0) == QLatin1String("select");
    QLinearGradient g(c.r.topLeft(), c.r.bottomLeft());
    g.setColorAt(0, selected ? QColor(196, 222, 250) : QColor(236, 245, 254));
    g.setColorAt(1, selected ? QColor(168, 204, 244) : QColor(222, 237, 252));
    roundedPanel(c.p, c.r, g, selected ? QColor(110, 160, 220) : QColor(180, 208, 238), 2);
    return true;
}

bool drawArrow(Canvas& c)
{
    QRectF box = c.r.adjusted(2, 2, -2, -2);
    // A radius of half the inset width turns a square box into a circle.
    roundedPanel(c.p, box, QColor(240, 246, 252), QColor(170, 190, 214), box.width() / 2);
    return c.glyph(c.entry.arg(0), box.adjusted(2, 2, -2, -2), kBrand);
}

bool drawTab(Canvas& c)
{
    State s;
    if (!c.state(0, &s))
        return false;
    // Press stands for the selected tab: white face, darker text and bold caption.
    const bool selected = s == State::Press;
    QPainterPath tab;
    // The shape reaches 4 below r and the clip cuts it at r's edge, so only the top corners are
    // rounded and the bottom side has no outline.
    tab.addRoundedRect(c.r.adjusted(0.5, 0.5, -0.5, 4), 4, 4);
    c.p.setPen(QPen(selected ? QColor(206, 206, 206) : QColor(180, 196, 216), 1));
    c.p.setBrush(selected ? QBrush(Qt::white)
                          : QBrush(s == State::Hover ? QColor(226, 240, 254) : QColor(210, 224, 240)));
    c.p.setClipRect(c.r);
    c.p.drawPath(tab);
    c.p.setPen(selected ? kBrandDark : QColor(60, 80, 105));
    c.p.setFont(captionFont(13, selected));
    c.p.drawText(c.r, Qt::AlignCenter, c.text(1));
    return true;
}

// A light face, so that the badge's blue counters read clearly on it.
bool drawBadge(Canvas& c)
{
    QLinearGradient g(c.r.topLeft(), c.r.bottomLeft());
    g.setColorAt(0, kPanelTop);
    g.setColorAt(1, kPanelBottom);
    // Radius 10 rounds the corners; a faint cloud sits 48 in from the right edge and 10 from the
    // top.
    roundedPanel(c.p, c.r.adjusted(1, 1, -1, -1), g, kBrand, 10);
    cloud(c.p, QRectF(c.r.width() - 48, 10, 40, 26), QColor(120, 180, 240, 110));
    return true;
}

// A solid blue pill with a white glyph in its round left end and a white caption.
bool drawPill(Canvas& c)
{
    const qreal h = c.r.height();
    // A radius of half the height makes both ends semicircles.
    roundedPanel(c.p, c.r.adjusted(0.5, 0.5, -0.5, -0.5), kBrand, kBrandDark, h / 2);
    // The glyph's square fits inside the round end, clear of the outline.
    const qreal side = qRound(h * 0.5);
    // For h = 24, side is 12 and the box sits at x 7, y 6.
    const QRectF glyphBox(qRound(h / 2 - side / 2) + 1, qRound((h - side) / 2), side, side);
    if (!c.glyph(c.entry.arg(0), glyphBox, Qt::white))
        return false;
    // The caption keeps a pixel of fill from the outline: smaller type where the font runs wide or tall.
    const QRectF room(glyphBox.right() + 2, 3, c.r.width() - glyphBox.right() - 2 - h / 3, h - 6);
    const QString caption = c.text(1);
    int px = int(h * 0.62);
    QFont font = captionFont(px);
    auto fits = [&] {
        const QRectF ink = QFontMetricsF(font).tightBoundingRect(caption);
        return ink.width() <= room.width() && ink.height() <= room.height();
    };
    // From 62% of the height (14 px for h = 24), the size drops one pixel at a time until the ink
    // fits or 6 px is reached, where it stops whether it fits or not.
    while (px > 6 && !fits())
        font = captionFont(--px);
    // Centred by its ink, not by the line box, which sits higher than CJK strokes.
    const QRectF ink = QFontMetricsF(font).tightBoundingRect(caption);
    c.p.setPen(Qt::white);
    c.p.setFont(font);
    // Subtracting ink.left() and ink.top() turns the ink's offset from the baseline origin into a
    // drawing point that puts the ink's centre on room's centre.
    c.p.drawText(QPointF(room.center().x() - ink.width() / 2 - ink.left(), room.center().y() - ink.height() / 2 - ink.top()),
                 caption);
    return true;
}

const QHash<QString, KindFn>& kinds()
{
    // Lookups are by exact, case-sensitive kind word; any kind not listed here fails in drawImage.
    static const QHash<QString, KindFn> table = {
        {"strip", drawStrip}, {"panel", drawPanel}, {"dialog", drawDialog}, {"footer", drawFooter},
        {"bar", drawBar}, {"area", drawArea}, {"userbox", drawUserBox}, {"banner", drawBanner},
        {"logo", drawLogo}, {"artwork", drawArtwork}, {"button", drawButton}, {"ctrl", drawControl},
        {"tool", drawTool}, {"menu", drawMenuIcon}, {"switch", drawSwitch}, {"field", drawField},
        {"combo", drawCombo}, {"check", drawCheck}, {"process", drawProcess}, {"file", drawFileIcon},
        {"folder", drawFolder}, {"avatar", drawAvatar}, {"msg", drawMessageIcon}, {"scroll", drawScroll},
        {"branch", drawBranch}, {"item", drawItem}, {"arrow", drawArrow}, {"tab", drawTab},
        {"badge", drawBadge}, {"pill", drawPill},
    };
    return table;
}

} // namespace

QString captionFontProblem()
{
    // Fontconfig answers any family with its nearest match, so the family drawn with is compared.
    const QString drawnWith = QFontInfo(captionFont(14)).family();
    // Both the database listing and the resolved family must be the caption family.
    if (QFontDatabase::families().contains(kCjkFamily) && drawnWith == kCjkFamily)
        return {};
    const QString instead = drawnWith.isEmpty() ? QString() : QStringLiteral(" (Qt would draw with \"%1\" instead)").arg(drawnWith);
    // The message names the family and, when known, the one that would replace it.
    return QStringLiteral("the caption font \"%1\" is not installed%2; install it: Debian's package fonts-wqy-zenhei")
        .arg(kCjkFamily, instead);
}

QImage drawImage(const ImageSpec& entry, QString* error, int scale)
{
    // Unknown kind: the error is set, a null image is returned and nothing is drawn.
    const auto it = kinds().constFind(entry.kind);
    if (it == kinds().constEnd()) {
        *error = QStringLiteral("unknown kind '%1' for %2").arg(entry.kind, entry.path);
        return {};
    }
    // Pixels are size times scale, while a device pixel ratio of scale keeps routines in list
    // units: a 16x16 entry at scale 2 gives 32x32 pixels, with r still 16 by 16.
    QImage image(entry.size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // Cleared first, because routines leave parts unpainted, such as the space around rounded
    // corners.
    image.fill(Qt::transparent);
    bool ok;
    {
        // The painter ends with this block, before the image is returned.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        Canvas canvas{p, QRectF(QPointF(0, 0), QSizeF(entry.size)), entry, error};
        ok = (*it)(canvas);
    }
    // A false return drops the partly drawn image; its error is already in *error.
    return ok ? image : QImage();
}
