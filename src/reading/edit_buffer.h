#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

namespace ledgrin {

// A small editable UTF-16 text for the cell recognisers. Cells are short, so the
// characters live inline and most conversions never touch the heap; long texts
// spill over transparently. Every edit is linear in the text length.
class EditBuffer {
public:
    EditBuffer() = default;
    explicit EditBuffer(QStringView s) { assign(s); }

    void assign(QStringView s);
    QStringView view() const { return QStringView(chars_.data(), chars_.size()); }
    QString toString() const { return view().toString(); }

    qsizetype size() const { return chars_.size(); }
    bool isEmpty() const { return chars_.isEmpty(); }
    char16_t at(qsizetype i) const { return chars_[i]; }
    char16_t& operator[](qsizetype i) { return chars_[i]; }
    char16_t* data() { return chars_.data(); }

    qsizetype indexOf(QStringView needle, qsizetype from = 0) const;
    qsizetype indexOf(char16_t c, qsizetype from = 0) const;
    bool contains(QStringView needle) const { return indexOf(needle) >= 0; }
    bool contains(char16_t c) const { return indexOf(c) >= 0; }
    bool endsWith(QStringView s) const { return view().endsWith(s); }

    void append(QStringView s);
    void append(char16_t c) { chars_.append(c); }
    void prepend(char16_t c) { chars_.insert(qsizetype(0), qsizetype(1), c); }
    // Replaces `length` characters at `pos` by `with`.
    void replace(qsizetype pos, qsizetype length, QStringView with);
    void remove(qsizetype pos, qsizetype length) { chars_.remove(pos, length); }
    void truncate(qsizetype length) { chars_.resize(length); }

    // The first occurrence only; answers whether there was one.
    bool replaceFirst(QStringView what, QStringView with);
    bool removeFirst(QStringView what) { return replaceFirst(what, {}); }
    void replaceAll(QStringView what, QStringView with);
    void removeAll(QStringView what) { replaceAll(what, {}); }
    void replaceAll(char16_t what, char16_t with);
    void removeAll(char16_t what);

    // Removes leading and trailing characters whose code is 32 or below.
    void trim();

private:
    QVarLengthArray<char16_t, 64> chars_;
};

} // namespace ledgrin
