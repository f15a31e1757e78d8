/*
 * Closes the widget it was created in, if it still exists, when pressed while its key is "OK".
 */
#include "QCommonLabel.h"

QCommonLabel::QCommonLabel(QWidget* parent)
    : QLabel(parent)
    , closes(parent)
{
}

void QCommonLabel::mousePressEvent(QMouseEvent*)
{
    if (contrlTxt == QLatin1String("OK") && closes)
        closes->close();
}
