#pragma once
// Every dialog of the client as its caller opens it, named for messages and picture files: the
// label check and the screenshot tool walk the same list.
#include "CRZLogInDlg.h"
#include "QMoveFileDlg.h"
#include "RZAboutWidget.h"
#include "RZFileContolMessageDlg.h"
#include "RZMessageDlg.h"
#include "RZReplaceOrKeepDlg.h"
#include "RZShareFileDlg.h"
#include "RZUserSetDlg.h"

#include <QLabel>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

namespace alldialogs {

struct Maker {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
};

inline std::unique_ptr<QWidget> SharePage(const char* tabLabel)
{
    _FileInfo file;
    file.id = "7";
    file.name = "2026年度报告.docx";
    file.shareUrl = "http://share.rezmo.test/s/aB3xZ9";
    auto dlg = std::make_unique<RZShareFileDlg>(file);
    dlg->show();
    if (tabLabel)
        QTest::mousePress(dlg->findChild<QWidget*>(tabLabel), Qt::LeftButton);
    return dlg;
}

inline std::vector<Maker> All()
{
    return {
        {"login", [] { return std::make_unique<CRZLogInDlg>(nullptr); }},
        {"confirm", [] { return std::make_unique<RZFileContolMessageDlg>("是否退出帐户?此帐户任务将中止", MessageIcon_Ask); }},
        {"notice", [] { return std::make_unique<RZFileContolMessageDlg>("默认下载目录已不存在,请重新设置", MessageIcon_Notice); }},
        // The longest of the notices on a password the keyring did not keep or remove.
        {"notice, password", [] { return std::make_unique<RZFileContolMessageDlg>("密码未能保存,下次登录请重新输入.", MessageIcon_Notice); }},
        {"notice, proxy password", [] { return std::make_unique<RZFileContolMessageDlg>("代理密码未能保存,下次请重新输入.", MessageIcon_Notice); }},
        {"notice, proxy password not removed", [] { return std::make_unique<RZFileContolMessageDlg>("代理密码未能从密钥环删除.", MessageIcon_Notice); }},
        // The proxy test's answer, titled.
        {"notice, proxy test", [] {
             auto dlg = std::make_unique<RZFileContolMessageDlg>("无法连接代理服务器", MessageIcon_Notice);
             dlg->ShowTitled("连接测试", ":/RezmoDesk/image/RezmoLogo.png");
             return dlg;
         }},
        {"replace-or-keep", [] { return std::make_unique<RZReplaceOrKeepDlg>(100000); }},
        {"settings", [] {
             auto dlg = std::make_unique<RZUserSetDlg>(RZUserSetDlg::SetDlgType_MainWindow);
             dlg->LoadAllSet();
             return dlg;
         }},
        {"share-post", [] { return SharePage(nullptr); }},
        {"share-email", [] { return SharePage("label_ShareWithEmailTabBt"); }},
        {"share-link", [] { return SharePage("label_CopyUrlBt"); }},
        {"result", [] { return std::make_unique<RZMessageDlg>("文件通过邮件分享成功!"); }},
        {"about", [] { return std::make_unique<RZAboutWidget>(nullptr); }},
        {"move", [] { return std::make_unique<QMoveFileDlg>(nullptr); }},
    };
}

// Visible one-line labels whose text is wider than the room they have.
inline QStringList ClippedLabels(QWidget* dialog)
{
    QStringList clipped;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        const QString text = label->text();
        if (!label->isVisible() || text.isEmpty() || label->wordWrap() || Qt::mightBeRichText(text))
            continue;
        // A text of several lines needs its widest line's width and every line's height.
        const QStringList lines = text.split(QLatin1Char('\n'));
        int needed = 0;
        for (const QString& line : lines)
            needed = qMax(needed, label->fontMetrics().horizontalAdvance(line));
        const int room = label->contentsRect().width() - 2 * label->margin();
        const int neededHeight = int(lines.size()) * label->fontMetrics().height();
        const int roomHeight = label->contentsRect().height() - 2 * label->margin();
        if (needed > room || (lines.size() > 1 && neededHeight > roomHeight))
            clipped << QString("%1 \"%2\" needs %3 x %4 px, has %5 x %6")
                           .arg(label->objectName(), text)
                           .arg(needed)
                           .arg(neededHeight)
                           .arg(room)
                           .arg(roomHeight);
    }
    return clipped;
}

}  // namespace alldialogs
