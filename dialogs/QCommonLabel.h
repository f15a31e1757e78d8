#pragma once
// An image label that closes the widget it was created in when pressed with any button,
// when its key is "OK".
#include <QLabel>
#include <QPointer>

class QCommonLabel : public QLabel {
    Q_OBJECT

public:
    explicit QCommonLabel(QWidget* parent = nullptr);

    void SetContrlTxt(const QString& key) { contrlTxt = key; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString contrlTxt;
    QPointer<QWidget> closes;
};
