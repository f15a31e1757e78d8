#include "RZFileOrder.h"

#include "RZFileTexts.h"

#include <algorithm>

namespace RZFileOrder {

namespace {

template <typename T>
int Compare(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

Key KeyOf(const FileInfo& info, const QString& shownName)
{
    Key key;
    key.id = info.id;
    key.isDir = info.isDir;
    key.bytes = info.isDir ? 0 : info.length.toLongLong();
    key.when = info.ltime.toLongLong();
    Rename(key, shownName);
    return key;
}

namespace {

// The folded name with each run of digits written as a marker, its length without leading
// zeros and its digits: plain comparison of two such texts is the natural one, so a long
// listing compares each pair once, quickly.
QString NaturalKey(const QString& name)
{
    const QString folded = name.toCaseFolded();
    QString key;
    key.reserve(folded.size() + 4);
    const QChar* p = folded.constData();
    const QChar* end = p + folded.size();
    while (p != end) {
        if (!IsDigit(*p)) {
            key.append(*p++);
            continue;
        }
        while (p != end && *p == QLatin1Char('0'))
            ++p;
        const QChar* digits = p;
        while (p != end && IsDigit(*p))
            ++p;
        key.append(QLatin1Char('0'));  // where the digits stood: between "." and the letters
        key.append(QChar(char16_t(std::min<qsizetype>(p - digits, 0xFFFF))));
        key.append(digits, p - digits);
    }
    return key;
}

}  // namespace

void Rename(Key& key, const QString& shownName)
{
    key.name = shownName;
    key.folded = NaturalKey(shownName);
}

namespace {

// The natural comparison from the start of a digit run both names share a place in.
int CompareFrom(const QChar* p, const QChar* pEnd, const QChar* q, const QChar* qEnd)
{
    while (p != pEnd && q != qEnd) {
        if (IsDigit(*p) && IsDigit(*q)) {
            // Compare the runs by value: leading zeros aside, the longer run is larger.
            const QChar* pStart = p;
            const QChar* qStart = q;
            while (p != pEnd && *p == QLatin1Char('0'))
                ++p;
            while (q != qEnd && *q == QLatin1Char('0'))
                ++q;
            const QChar* pDigits = p;
            const QChar* qDigits = q;
            while (p != pEnd && IsDigit(*p))
                ++p;
            while (q != qEnd && IsDigit(*q))
                ++q;
            if (int c = Compare(p - pDigits, q - qDigits))
                return c;
            for (const QChar *x = pDigits, *y = qDigits; x != p; ++x, ++y)
                if (*x != *y)
                    return Compare(x->unicode(), y->unicode());
            // Equal values: fewer leading zeros first.
            if (int c = Compare(pDigits - pStart, qDigits - qStart))
                return c;
            continue;
        }
        if (*p != *q)
            return Compare(p->unicode(), q->unicode());
        ++p;
        ++q;
    }
    return Compare(p != pEnd, q != qEnd);
}

}  // namespace

int CompareNames(const QString& a, const QString& b)
{
    const QChar* p = a.constData();
    const QChar* q = b.constData();
    const qsizetype common = std::min(a.size(), b.size());
    // Most names part early and with no number at the parting: find it the quick way.
    qsizetype i = 0;
    while (i < common && p[i] == q[i])
        ++i;
    qsizetype run = i;
    while (run > 0 && IsDigit(p[run - 1]))
        --run;
    const bool inNumber = (i < a.size() && IsDigit(p[i])) || (i < b.size() && IsDigit(q[i]));
    if (inNumber || run < i)
        return CompareFrom(p + run, p + a.size(), q + run, q + b.size());
    if (i == common)
        return Compare(a.size(), b.size());
    return Compare(p[i].unicode(), q[i].unicode());
}

bool Before(const Key& a, const Key& b, int column, Qt::SortOrder order)
{
    if (a.isDir != b.isDir)
        return a.isDir;
    int c = 0;
    switch (column) {
    case BySize: c = Compare(a.bytes, b.bytes); break;
    case ByTime: c = Compare(a.when, b.when); break;
    case ByType:
        if (!a.isDir)
            c = CompareNames(RZFileTexts::TypeText(a.folded), RZFileTexts::TypeText(b.folded));
        break;
    default: break;
    }
    if (c == 0)
        c = a.folded.compare(b.folded);
    if (c == 0)
        c = a.name.compare(b.name);
    if (c == 0)
        c = Compare(a.id.size(), b.id.size()) ? Compare(a.id.size(), b.id.size()) : a.id.compare(b.id);
    return order == Qt::AscendingOrder ? c < 0 : c > 0;
}

}  // namespace RZFileOrder
