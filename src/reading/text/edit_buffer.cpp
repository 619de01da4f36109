/*
 * Out-of-line searches and edits of EditBuffer over its inline UTF-16 array. Every edit that can
 * add characters ORs their bits into the summary mask, while removals leave bits set, so the mask
 * stays a superset of the characters held. assign instead marks the mask stale, and mask()
 * rebuilds it on the next search. The private search overloads are reached only after the inline
 * indexOf forms have ruled out impossible needles through that mask.
 */
#include "reading/text/edit_buffer.h"

#include "reading/text/cell_text.h"

#include <algorithm>

namespace ledgrin {

namespace {

// Short texts are searched directly; a library search pays off on long ones.
constexpr qsizetype kShortText = 48;

} // namespace

bool EditBuffer::endsWith(QStringView s) const {
    const qsizetype n = s.size();
    if (n > chars_.size())
        return false;
    // Compares the last n code units; an empty s matches any buffer.
    return std::equal(s.utf16(), s.utf16() + n, chars_.data() + chars_.size() - n);
}

void EditBuffer::assign(QStringView s) {
    chars_.resize(s.size());
    std::copy(s.utf16(), s.utf16() + s.size(), chars_.data());
    maskValid_ = false;
}

qsizetype EditBuffer::search(QStringView needle, qsizetype from) const {
    return IndexOfText(view(), needle, from);
}

qsizetype EditBuffer::search(char16_t c, qsizetype from) const {
    // Texts of up to kShortText (48) units are scanned by a plain loop. Longer texts go to
    // QStringView::indexOf.
    if (chars_.size() <= kShortText) {
        for (qsizetype i = from; i < chars_.size(); ++i)
            if (chars_[i] == c)
                return i;
        return -1;
    }
    return view().indexOf(QChar(c), from);
}

void EditBuffer::append(QStringView s) {
    chars_.append(s.utf16(), s.size());
    mask_ |= SummaryOf(s);
}

void EditBuffer::append(char16_t c) {
    chars_.append(c);
    mask_ |= maskOf(c);
}

void EditBuffer::prepend(char16_t c) {
    chars_.insert(qsizetype(0), qsizetype(1), c);
    mask_ |= maskOf(c);
}

// Overwrites the common part in place, then removes the surplus or inserts the extra. For example,
// on "01234567", replace(2, 3, u"ab") copies "ab" over positions 2 and 3, then removes one unit at
// 4, giving "01ab567".
void EditBuffer::replace(qsizetype pos, qsizetype length, QStringView with) {
    const qsizetype common = std::min(length, with.size());
    std::copy(with.utf16(), with.utf16() + common, chars_.data() + pos);
    if (length > common) {
        chars_.remove(pos + common, length - common);
    } else if (with.size() > common) {
        const qsizetype extra = with.size() - common;
        // Zero placeholders open the gap, and the copy that follows fills it.
        chars_.insert(pos + common, extra, u'\0');
        std::copy(with.utf16() + common, with.utf16() + with.size(), chars_.data() + pos + common);
    }
    mask_ |= SummaryOf(with);
}

void EditBuffer::replaceFrom(qsizetype at, QStringView what, QStringView with) {
    // One pass into a fresh buffer keeps long texts linear.
    QVarLengthArray<char16_t, 64> out;
    qsizetype copied = 0;
    // Each pass copies the text before the match, then `with`, and resumes after the match.
    // Inserted text is therefore never searched again.
    while (at >= 0) {
        out.append(chars_.data() + copied, at - copied);
        out.append(with.utf16(), with.size());
        copied = at + what.size();
        at = indexOf(what, copied);
    }
    out.append(chars_.data() + copied, chars_.size() - copied);
    chars_ = out; // not a move: see the move assignment
    mask_ |= SummaryOf(with);
}

void EditBuffer::replaceAll(char16_t what, char16_t with) {
    // The mask lets absent characters skip the scan entirely.
    if (!mayContain(what))
        return;
    std::replace(chars_.begin(), chars_.end(), what, with);
    mask_ |= maskOf(with);
}

void EditBuffer::removeAll(char16_t what) {
    if (!mayContain(what))
        return;
    chars_.erase(std::remove(chars_.begin(), chars_.end(), what), chars_.end());
}

// Strips trailing characters first, so an all-blank text ends empty and the leading loop does no
// work. The mask is left as it was.
void EditBuffer::trim() {
    qsizetype last = chars_.size();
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
