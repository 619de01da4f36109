/*
 * Implements EditBuffer's edits on a QVarLengthArray of UTF-16 code units. Searches go through a
 * QStringView over the current contents. Each edit rewrites chars_ in place, except the string
 * replaceAll, which rebuilds it in one pass. replace does not check positions or lengths, so
 * callers must keep them within size().
 */
#include "reading/edit_buffer.h"

#include <algorithm>

namespace ledgrin {

void EditBuffer::assign(QStringView s) {
    chars_.resize(s.size());
    std::copy(s.utf16(), s.utf16() + s.size(), chars_.data());
}

qsizetype EditBuffer::indexOf(QStringView needle, qsizetype from) const {
    // An empty needle answers -1 instead of matching at from. As a result, replaceFirst and
    // replaceAll leave the text unchanged for an empty search string, and replaceAll cannot loop
    // on zero-length matches.
    if (needle.isEmpty())
        return -1;
    return view().indexOf(needle, from);
}

qsizetype EditBuffer::indexOf(char16_t c, qsizetype from) const {
    return view().indexOf(QChar(c), from);
}

void EditBuffer::append(QStringView s) {
    chars_.append(s.utf16(), s.size());
}

void EditBuffer::replace(qsizetype pos, qsizetype length, QStringView with) {
    // Overwrites the overlapping part, then removes or inserts only the difference. Example:
    // replacing 5 units at pos 2 with "AB" copies 2 units, then removes the 3 left over from pos
    // 4.
    const qsizetype common = std::min(length, with.size());
    std::copy(with.utf16(), with.utf16() + common, chars_.data() + pos);
    if (length > common)
        chars_.remove(pos + common, length - common);
    else if (with.size() > common) {
        const qsizetype extra = with.size() - common;
        // Opens a gap of placeholder units first; the next line copies the rest of `with` over
        // them.
        chars_.insert(pos + common, extra, u'\0');
        std::copy(with.utf16() + common, with.utf16() + with.size(), chars_.data() + pos + common);
    }
}

bool EditBuffer::replaceFirst(QStringView what, QStringView with) {
    const qsizetype at = indexOf(what);
    if (at < 0)
        return false;
    replace(at, what.size(), with);
    return true;
}

void EditBuffer::replaceAll(QStringView what, QStringView with) {
    qsizetype at = indexOf(what);
    if (at < 0)
        return;
    // One pass into a fresh buffer keeps long texts linear.
    QVarLengthArray<char16_t, 64> out;
    qsizetype copied = 0;
    while (at >= 0) {
        out.append(chars_.data() + copied, at - copied);
        out.append(with.utf16(), with.size());
        // The search resumes behind the match just replaced, so matches never overlap and inserted
        // text is never searched. Example: replacing "AA" in "AAA" yields one replacement and
        // keeps the last "A".
        copied = at + what.size();
        at = indexOf(what, copied);
    }
    out.append(chars_.data() + copied, chars_.size() - copied);
    chars_ = std::move(out);
}

void EditBuffer::replaceAll(char16_t what, char16_t with) {
    std::replace(chars_.begin(), chars_.end(), what, with);
}

void EditBuffer::removeAll(char16_t what) {
    chars_.erase(std::remove(chars_.begin(), chars_.end(), what), chars_.end());
}

void EditBuffer::trim() {
    qsizetype last = chars_.size();
    // Any unit at or below 32 counts as blank, including control characters. The tail is cut
    // first, so for an all-blank text last reaches 0 and the second loop never runs.
    while (last > 0 && chars_[last - 1] <= 32)
        --last;
    qsizetype first = 0;
    while (first < last && chars_[first] <= 32)
        ++first;
    chars_.resize(last);
    if (first > 0)
        chars_.remove(0, first);
}

} // namespace ledgrin
