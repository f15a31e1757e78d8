/*
 * Builds the microblog page's text and its counter. The constructor fills the edit with a fixed
 * line naming the file, and every edit recomputes the composed text (edit text, share link and a
 * seconds suffix) and shows what is left of the allowance. GetShareText stores the composed text
 * in shareText, and IsTextOutNums measures only that stored copy, so GetShareText must run first
 * for the check to match the current edit.
 */
#include "QShareToBrixoWidget.h"

#include "RZFileTexts.h"
#include "RZHelpers.h"
#include "ui_QShareToBrixoWidget.h"

#include <QDateTime>

QShareToBrixoWidget::QShareToBrixoWidget(_FileInfo record, RZShareFileDlg* shareDlg)
    : QWidget(nullptr)
    , ui(std::make_unique<Ui_QShareToBrixoWidget>())
    , file(std::move(record))
    , dlg(shareDlg)
{
    ui->setupUi(this);
    // The name comes from the service: plain text, never markup.
    ui->textEdit_ShareTxt->setAcceptRichText(false);
    // Setting the text here emits textChanged before the connection below exists, so the counter
    // is set by hand two lines further on.
    ui->textEdit_ShareTxt->setPlainText(QStringLiteral("通过@Rezmo 分享文件\"%1\" ").arg(RZFileTexts::DisplayName(file.name)));
    shareText = ui->textEdit_ShareTxt->toPlainText();
    ui->label->setTextFormat(Qt::PlainText);
    // The first counter already measures the link and suffix, just as each later edit does.
    ui->label->setText(CounterText(WeightedLength(Compose())));
    ui->textEdit_ShareTxt->setContextMenuPolicy(Qt::NoContextMenu);
    connect(ui->textEdit_ShareTxt, &QTextEdit::textChanged, this, &QShareToBrixoWidget::SlotTextChange);
}

QShareToBrixoWidget::~QShareToBrixoWidget() = default;

QString QShareToBrixoWidget::Compose() const
{
    // The seconds are read anew on each call, so two composed texts can differ in their suffix.
    return ui->textEdit_ShareTxt->toPlainText() + file.shareUrl +
           QStringLiteral("/%1").arg(QDateTime::currentSecsSinceEpoch());
}

QString QShareToBrixoWidget::GetShareText()
{
    shareText = Compose();
    return shareText;
}

int QShareToBrixoWidget::WeightedLength(const QString& text)
{
    // Line breaks are sent and counted by the microblog, so they count here as well.
    return int(GetStrChinese(text).size());
}

bool QShareToBrixoWidget::IsTextOutNums() const
{
    return WeightedLength(shareText) <= kMaxWeightedLength;
}

QString QShareToBrixoWidget::CounterText(int weighted)
{
    // Halving turns weighted units into ideographs; with 200 units the counter shows (280 - 200) /
    // 2 = 40. With 281 units the excess halves to 0, and qMax makes it show 1, so an over-long
    // text never reads as zero.
    if (weighted <= kMaxWeightedLength)
        return QString::number((kMaxWeightedLength - weighted) / 2);
    return QStringLiteral("超过%1").arg(qMax(1, (weighted - kMaxWeightedLength) / 2));
}

void QShareToBrixoWidget::SlotTextChange()
{
    ui->label->setText(CounterText(WeightedLength(GetShareText())));
}

void QShareToBrixoWidget::contextMenuEvent(QContextMenuEvent*) {}
