#pragma once
// Free helper functions shared by the whole client. None keeps state.
#include <QString>
#include <string>

QString GetAppStorePath();
QString MyDispText(const QString& text, int n);
QString MyTipsString(const QString& text);
QString GetNewNameOfFile(QString name, int n);
bool IsEmail(QString text);
QString GetStrChinese(QString text);
QString MakeRandStr(int n);
void GetMacAddr(QString& out);
std::string StrEncode(const std::string& bytes);
std::string StrDecode(const std::string& text);
std::string hmac_sha256(const std::string& key, int keyLen, const std::string& message, int messageLen,
                        unsigned char* out, int& outLen);
QString GetFileVesion(QString& path);
// The text after the last "/" of path (all of it when it has none).
QString LastComponent(const QString& path);
// A uid from the service may name a local folder only in this form.
bool IsSafeUid(const QString& uid);
