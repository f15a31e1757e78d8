#pragma once
// The confirm box asking, once for a batch of downloads, what becomes of local files that
// differ from the files downloaded under their names: replace them, or keep both (the download
// beside under a copy name). Keeping both is the answer unless "替换" is pressed: Return and
// closing the box keep both.
#include "RZFileContolMessageDlg.h"

class RZReplaceOrKeepDlg : public RZFileContolMessageDlg {
    Q_OBJECT

public:
    // count: how many local files differ.
    explicit RZReplaceOrKeepDlg(int count, QWidget* parent = nullptr);

    // The question's text for count differing files.
    static QString Text(int count);
    // Runs the box; true when the user chose to replace.
    bool AskReplace();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
