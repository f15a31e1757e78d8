#pragma once
// Free helper functions shared by the whole client. None keeps state (but the machine code a
// test sets).
#include <QString>
#include <string>

// The data folder; made private (0700) with every level the call creates.
QString GetAppStorePath();
// Creates the folder and each missing level above it 0700; a folder of the client's own that
// already exists is tightened to 0700 and the files directly in it to their owner's access
// alone; the levels above it that existed are left as they are.
bool MakePrivateFolder(const QString& path);
// Before a write of the client's own file: creates it empty 0600, or tightens an existing one,
// so that a write through QSettings (whose save file keeps the target's mode) is never readable
// by others, not even for a moment. Returns the path.
QString PrivateFile(const QString& path);
QString MyDispText(const QString& text, int n);
QString MyTipsString(const QString& text);
QString GetNewNameOfFile(QString name, int n);
bool IsEmail(QString text);
QString GetStrChinese(QString text);
QString MakeRandStr(int n);
// The machine code: the hardware address of the interface with index 2 ("" where there is none).
void GetMacAddr(QString& out);
// From now on GetMacAddr gives `code` instead, whatever interfaces the machine has; a null code
// reads the interface again. Only tests call it.
void SetMacAddrForTests(const QString& code);
std::string StrEncode(const std::string& bytes);
std::string StrDecode(const std::string& text);
std::string hmac_sha256(const std::string& key, int keyLen, const std::string& message, int messageLen,
                        unsigned char* out, int& outLen);
QString GetFileVesion(QString& path);
// The text after the last "/" of path (all of it when it has none).
QString LastComponent(const QString& path);
// A uid from the service may name a local folder only in this form.
bool IsSafeUid(const QString& uid);
