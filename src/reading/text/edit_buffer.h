#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <cstdint>
#include <utility>

namespace ledgrin {

class SearchText;

// A small editable UTF-16 text for the cell recognisers. Cells are short, so the
// characters live inline and most conversions never touch the heap; long texts
// spill over transparently. Every edit is linear in the text length.
//
// The recognisers try dozens of patterns that are mostly absent ('JANUARIE' in
// '02/27/2016'). A 64-bit summary of the characters that may occur answers most
// of those searches without looking at the text.
class EditBuffer {
public:
    EditBuffer() = default;
    explicit EditBuffer(QStringView s) { assign(s); }
    EditBuffer(const EditBuffer&) = default;
    EditBuffer(EditBuffer&&) = default;
    EditBuffer& operator=(const EditBuffer&) = default;
    // Copies: moving into a QVarLengthArray that already holds heap storage leaks
    // that storage in Qt 6.4.
    EditBuffer& operator=(EditBuffer&& other) { return *this = std::as_const(other); }

    void assign(QStringView s);
    QStringView view() const { return QStringView(chars_.data(), chars_.size()); }
    QString toString() const { return view().toString(); }

    qsizetype size() const { return chars_.size(); }
    bool isEmpty() const { return chars_.isEmpty(); }
    char16_t at(qsizetype i) const { return chars_[i]; }
    void set(qsizetype i, char16_t c) {
        chars_[i] = c;
        mask_ |= maskOf(c);
    }
    // Raw access for edits in place; the caller's changes are summarised again.
    char16_t* data() {
        maskValid_ = false;
        return chars_.data();
    }

    // Inline so that the summary of a literal needle folds to a constant.
    qsizetype indexOf(QStringView needle, qsizetype from = 0) const {
        if (needle.isEmpty() || needle.size() > chars_.size() - from || !mayContain(needle))
            return -1;
        return search(needle, from);
    }
    // The same for table patterns, whose summaries are known in advance.
    qsizetype indexOfPattern(const SearchText& needle) const;
    qsizetype indexOf(char16_t c, qsizetype from = 0) const {
        return mayContain(c) ? search(c, from) : -1;
    }
    bool contains(QStringView needle) const { return indexOf(needle) >= 0; }
    bool contains(char16_t c) const { return indexOf(c) >= 0; }
    bool endsWith(QStringView s) const;

    void append(QStringView s);
    void append(char16_t c);
    void prepend(char16_t c);
    // Replaces `length` characters at `pos` by `with`.
    void replace(qsizetype pos, qsizetype length, QStringView with);
    void remove(qsizetype pos, qsizetype length) { chars_.remove(pos, length); }
    void truncate(qsizetype length) { chars_.resize(length); }

    // The first occurrence only; answers whether there was one.
    bool replaceFirst(QStringView what, QStringView with) {
        const qsizetype at = indexOf(what);
        if (at < 0)
            return false;
        replace(at, what.size(), with);
        return true;
    }
    bool removeFirst(QStringView what) { return replaceFirst(what, {}); }
    bool replaceFirstPattern(const SearchText& what, QStringView with);
    void replaceAll(QStringView what, QStringView with) {
        const qsizetype at = indexOf(what);
        if (at >= 0)
            replaceFrom(at, what, with);
    }
    void removeAll(QStringView what) { replaceAll(what, {}); }
    void replaceAll(char16_t what, char16_t with);
    void removeAll(char16_t what);

    // Removes leading and trailing characters whose code is 32 or below.
    void trim();

    // A 64-bit summary of the characters of `s`: a text holding `s` has every bit of it.
    static constexpr std::uint64_t SummaryOf(QStringView s) {
        std::uint64_t m = 0;
        for (qsizetype i = 0; i < s.size(); ++i)
            m |= maskOf(s.utf16()[i]);
        return m;
    }

private:
    qsizetype search(QStringView needle, qsizetype from) const;
    void replaceFrom(qsizetype at, QStringView what, QStringView with);
    qsizetype search(char16_t c, qsizetype from) const;

    static constexpr std::uint64_t maskOf(char16_t c) {
        return std::uint64_t(1) << ((c ^ (c >> 6) ^ (c >> 12)) & 63);
    }
    // A superset of the characters present: removals leave their bits set.
    std::uint64_t mask() const {
        if (!maskValid_) {
            mask_ = SummaryOf(view());
            maskValid_ = true;
        }
        return mask_;
    }
    bool mayContain(QStringView needle) const {
        const std::uint64_t needed = SummaryOf(needle);
        return (mask() & needed) == needed;
    }
    bool mayContain(char16_t c) const { return (mask() & maskOf(c)) != 0; }

    QVarLengthArray<char16_t, 64> chars_;
    mutable std::uint64_t mask_ = 0;
    mutable bool maskValid_ = true;
};

// A pattern of a table with its character summary worked out at compile time.
class SearchText {
public:
    template <qsizetype N>
    constexpr SearchText(const char16_t (&s)[N]) : SearchText(QStringView(s)) {}
    constexpr SearchText(QStringView s) : text_(s), summary_(EditBuffer::SummaryOf(s)) {}

    constexpr QStringView text() const { return text_; }
    constexpr qsizetype size() const { return text_.size(); }
    constexpr bool isEmpty() const { return text_.isEmpty(); }
    constexpr std::uint64_t summary() const { return summary_; }

private:
    QStringView text_;
    std::uint64_t summary_;
};

inline qsizetype EditBuffer::indexOfPattern(const SearchText& needle) const {
    const std::uint64_t needed = needle.summary();
    if (needle.isEmpty() || needle.size() > chars_.size() || (mask() & needed) != needed)
        return -1;
    return search(needle.text(), 0);
}

inline bool EditBuffer::replaceFirstPattern(const SearchText& what, QStringView with) {
    const qsizetype at = indexOfPattern(what);
    if (at < 0)
        return false;
    replace(at, what.size(), with);
    return true;
}

} // namespace ledgrin
