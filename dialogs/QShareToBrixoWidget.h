#pragma once
// The share dialog's microblog page: a short text about the file with a live counter of the
// ideographs left under the microblog's limit; the link follows the text when posted.
#include "RZRecords.h"

#include <QWidget>
#include <memory>

class Ui_QShareToBrixoWidget;
class RZShareFileDlg;

class QShareToBrixoWidget : public QWidget {
    Q_OBJECT

public:
    // Weighted units: an ideograph counts two, every other character one.
    static constexpr int kMaxWeightedLength = 280;

    QShareToBrixoWidget(_FileInfo file, RZShareFileDlg* dlg);
    ~QShareToBrixoWidget() override;

    // The edit's text, the share link and "/<seconds since 1970>", kept as the composed text.
    QString GetShareText();
    bool IsTextOutNums() const;
    // The weighted length the counter and the send check both measure.
    static int WeightedLength(const QString& text);
    // The counter's text for a composed text of that weighted length.
    static QString CounterText(int weighted);

    Ui_QShareToBrixoWidget* Form() const { return ui.get(); }

public slots:
    void SlotTextChange();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString Compose() const;

    std::unique_ptr<Ui_QShareToBrixoWidget> ui;
    QString shareText;
    _FileInfo file;
    RZShareFileDlg* dlg = nullptr;
};
