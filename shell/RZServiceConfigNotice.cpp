/*
 * Checks the current service configuration; when it is unusable, writes a short error into the
 * label and a plain-text report into the label's tool tip.
 */
#include "RZServiceConfigNotice.h"

#include "RZServiceConfig.h"

#include <QLabel>
#include <QTextDocument>

namespace {
const QString kTextNotFound = QStringLiteral("未找到服务配置.");
const QString kTextFaulty = QStringLiteral("服务配置有误.");
}  // namespace

bool RZServiceConfigNotice::Tell(QLabel* line)
{
    const RZServiceConfig config = RZServiceConfig::Current();
    if (config.IsUsable())
        return true;
    // A configuration that was found but is unusable reads as faulty; otherwise it reads as not
    // found.
    line->setText(config.found ? kTextFaulty : kTextNotFound);
    // A path may look like markup; a long one wraps.
    line->setToolTip(Qt::convertFromPlainText(config.LocalReport(), Qt::WhiteSpaceNormal));
    return false;
}
