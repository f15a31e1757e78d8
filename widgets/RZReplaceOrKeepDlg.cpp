/*
 * A message box asks whether the differing local files should be replaced. Its confirming button
 * shows the replace picture and its cancelling button shows the keep-both picture. AskReplace runs
 * the box modally and is true only on acceptance.
 */
#include "RZReplaceOrKeepDlg.h"

#include "RZLook.h"

#include <QKeyEvent>
#include <QLabel>

RZReplaceOrKeepDlg::RZReplaceOrKeepDlg(int count, QWidget* parent)
    : RZFileContolMessageDlg(Text(count), MessageIcon_Ask, parent)
{
    // The confirming label replaces, the other keeps both.
    if (QLabel* replace = findChild<QLabel*>(QStringLiteral("label_OK")))
        replace->setPixmap(QPixmap(RZLook::ConfirmBox::Replace));
    if (QLabel* keep = findChild<QLabel*>(QStringLiteral("label_Cancel")))
        keep->setPixmap(QPixmap(RZLook::ConfirmBox::KeepBoth));
}

QString RZReplaceOrKeepDlg::Text(int count)
{
    return QStringLiteral("已有%1个同名文件与下载的不同，\n替换还是保留两者？").arg(count);
}

bool RZReplaceOrKeepDlg::AskReplace()
{
    return exec() == QDialog::Accepted;
}

void RZReplaceOrKeepDlg::keyPressEvent(QKeyEvent* event)
{
    // Return takes the safe answer here, not the confirming one.
    if (event->key() == Qt::Key_Return) {
        // Rejecting makes Return give the same answer as closing the box, so AskReplace returns
        // false.
        reject();
        return;
    }
    RZFileContolMessageDlg::keyPressEvent(event);
}
