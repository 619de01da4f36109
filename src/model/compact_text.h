#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

namespace ledgrin {

// A short text kept in its smallest exact form: up to 23 characters that all fit
// in Latin-1 ('02/27/2016', '27.02.2016') sit inside the object itself, one byte
// each; anything longer or wider is kept as a QString. 24 bytes either way, the
// size of an empty QString, and no allocation for the dates of a statement.
class TCompactText {
public:
    TCompactText() = default;
    ~TCompactText() { Release(); }
    TCompactText(const TCompactText&) = delete;
    TCompactText& operator=(const TCompactText&) = delete;

    TCompactText& operator=(QStringView value);
    // The text as a QString (made anew from the inline bytes: read it once).
    QString ToString() const;
    bool IsEmpty() const { return FSize == 0; }
    bool Contains(char16_t c) const;
    // Whether the text is `text`, compared without making a QString.
    bool Equals(QStringView text) const;

private:
    static constexpr std::uint8_t kLong = 0xFF;
    static constexpr int kInline = 23;
    void Release();
    QString* Long() const;

    // The characters, or (kLong) the address of the QString in the first bytes.
    char FChars[kInline];
    std::uint8_t FSize = 0; // inline length, or kLong
};

} // namespace ledgrin
