/*
 * Each accessor looks up a child of the dialog by its object name with findChild, so a renamed
 * form part gives null instead of failing. The tests get the widgets through these and never
 * through the dialog's own members.
 */
#pragma once
// The login dialog's parts as the login tests reach them, by their form names.
#include "CRZLogInDlg.h"
#include "QEditLabel.h"
#include "QLogWindowContrlLabel.h"
#include "QPassWordLabel.h"
#include "RZCheckLabel.h"
#include "RZHelpers.h"

#include <QLabel>

namespace loginparts {
inline QEditLabel* userField(CRZLogInDlg& d) { return d.findChild<QEditLabel*>("label_UserName"); }
inline QPassWordLabel* passField(CRZLogInDlg& d) { return d.findChild<QPassWordLabel*>("label_PassWord"); }
inline RZCheckLabel* brixoBox(CRZLogInDlg& d) { return d.findChild<RZCheckLabel*>("label_CheckBrixoAccount"); }
inline RZCheckLabel* rememberBox(CRZLogInDlg& d) { return d.findChild<RZCheckLabel*>("label_CheckRecordPassWord"); }
inline QLogWindowContrlLabel* logInControl(CRZLogInDlg& d) { return d.findChild<QLogWindowContrlLabel*>("label_LogBt"); }
inline QLogWindowContrlLabel* closeControl(CRZLogInDlg& d) { return d.findChild<QLogWindowContrlLabel*>("Label_Close"); }
// Reads the text straight from the found label, so the dialog must hold a QLabel named
// label_ErroTxt.
inline QString errorText(CRZLogInDlg& d) { return d.findChild<QLabel*>("label_ErroTxt")->text(); }
// The remembered-account file, below the app's store path.
inline QString accountFile() { return GetAppStorePath() + "/AutoAccount.Ini"; }
}  // namespace loginparts
