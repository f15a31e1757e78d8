/*
 * Shapes the names that folder creation and renaming send: a free default folder name, cut and
 * cleaned text, and a length limit for the editor.
 */
#include "RZFileItemOps.h"

#include "RZHelpers.h"

#include <QLineEdit>

namespace {
const char kNewFolderName[] = "新建文件夹";
}  // namespace

namespace RZFileItemOps {

QString FreeFolderName(const std::function<bool(const QString&)>& isTaken)
{
    const QString base = QString::fromUtf8(kNewFolderName);
    QString name = base;
    // Tries the base first, then GetNewNameOfFile with k = 1, 2, … until isTaken returns false.
    for (int k = 1; isTaken(name); ++k)
        name = GetNewNameOfFile(base, k);
    return name;
}

QString CutName(const QString& edited) { return edited.left(kMaxNameLength); }

QString CleanName(const QString& name)
{
    QString clean = name;
    clean.remove(QLatin1Char('\n'));
    clean.remove(QLatin1Char('\r'));
    return clean;
}

void LimitNameEditor(QWidget* editor)
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line)
        return;
    const int shown = int(line->text().size());
    // A longer current name keeps its length and shows whole; the first edit lowers the limit
    // through a single-shot connection.
    line->setMaxLength(qMax(kMaxNameLength, shown));
    if (shown <= kMaxNameLength)
        return;
    QObject::connect(line, &QLineEdit::textEdited, line, [line] { line->setMaxLength(kMaxNameLength); },
                     Qt::SingleShotConnection);
}

}  // namespace RZFileItemOps
