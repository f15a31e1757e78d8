#pragma once
// Asks for a folder of the own disk: the destination of a move or of an upload. Run it with
// exec(); after 1 (OK) selectedDirId holds the chosen folder's id, "0" for the root.
#include <QDialog>
#include <QString>
#include <memory>
#include <set>

class Ui_QMoveFileDlg;
class QMoveFileTreeWidget;

class QMoveFileDlg : public QDialog {
    Q_OBJECT

public:
    explicit QMoveFileDlg(QWidget* parent = nullptr);
    ~QMoveFileDlg() override;

    // Leaves these folders and everything below them out of the choice.
    void ExcludeFolders(const std::set<QString>& ids);
    QMoveFileTreeWidget* Tree() const;

    QString selectedDirId;

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui_QMoveFileDlg> ui;
};
