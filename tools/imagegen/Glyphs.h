#pragma once
#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>

// Small pictograms (close, upload, trash, ...) drawn with plain lines and shapes into a box.
bool drawGlyph(QPainter& p, const QString& name, const QRectF& box, const QColor& color);

// The colour a glyph takes when it stands alone (menu icons).
QColor glyphColor(const QString& name);
