#pragma once
// The proxy type picker: the current choice in a read-only field, and a hidden drop-down list
// that opens when the label is pressed. From the keyboard it works as a combo box does: Up and
// Down step through the choices, Space, F4 and Alt+Down open the list.
#include <QLabel>
#include <QStringList>

class QComboBox;
class QTextEdit;
class RZUserSetDlg;

class QComboxLabel : public QLabel {
    Q_OBJECT

public:
    explicit QComboxLabel(QWidget* parent = nullptr);

    void AddItems(QStringList items);
    void SetText(QString text);
    QString GetText() const;
    void ConnextTxtChange(RZUserSetDlg* dlg);

    QComboBox* List() const { return list; }
    // The shown choice: where the keyboard works the picker.
    QTextEdit* Field() const { return field; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OpenList();
    void Step(int by);

    QTextEdit* field = nullptr;
    QComboBox* list = nullptr;
};
