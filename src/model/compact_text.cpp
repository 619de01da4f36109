/*
 * Keeps a text in one of two forms inside the same bytes. The first form is up to 23 Latin-1 bytes
 * in FChars, with FSize as their count. The second is a heap QString whose address is copied into
 * FChars, with FSize set to kLong. Each reader branches on kLong first, and each write calls
 * Release so that a previous QString is deleted.
 */
#include "model/compact_text.h"

#include <cstring>

namespace ledgrin {

QString* TCompactText::Long() const {
    QString* text = nullptr;
    // The address is copied out byte by byte because FChars is a char array with no pointer
    // alignment.
    std::memcpy(&text, FChars, sizeof text);
    return text;
}

void TCompactText::Release() {
    if (FSize == kLong)
        delete Long();
    FSize = 0;
}

TCompactText& TCompactText::operator=(QStringView value) {
    bool narrow = value.size() <= kInline;
    for (qsizetype i = 0; narrow && i < value.size(); ++i)
        narrow = value[i].unicode() < 0x100;
    if (!narrow) {
        QString* text = new QString(value.toString()); // before value's storage may go
        Release();
        std::memcpy(FChars, &text, sizeof text);
        FSize = kLong;
        return *this;
    }
    // value never points into this object: no QString is kept inline.
    Release();
    for (qsizetype i = 0; i < value.size(); ++i)
        FChars[i] = char(value[i].unicode());
    FSize = std::uint8_t(value.size());
    return *this;
}

QString TCompactText::ToString() const {
    if (FSize == kLong)
        return *Long();
    if (FSize == 0)
        return QString();
    return QString::fromLatin1(FChars, FSize);
}

bool TCompactText::Equals(QStringView text) const {
    if (FSize == kLong)
        return QStringView(*Long()) == text;
    if (text.size() != FSize)
        return false;
    for (int i = 0; i < FSize; ++i)
        if (char16_t(static_cast<unsigned char>(FChars[i])) != text[i].unicode())
            return false;
    return true;
}

bool TCompactText::Contains(char16_t c) const {
    if (FSize == kLong)
        return Long()->contains(QChar(c));
    for (int i = 0; i < FSize; ++i)
        if (char16_t(static_cast<unsigned char>(FChars[i])) == c)
            return true;
    return false;
}

} // namespace ledgrin
