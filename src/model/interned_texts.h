#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace ledgrin {

// Short texts that many records repeat (the dates of a statement as written:
// '02/27/2016' on a dozen rows a day, a few thousand different ones in years),
// each kept once for the whole program and named by a 4-byte number. Texts
// are never taken out: the table stops taking new ones at kMaxTexts, so a file
// of nothing but different dates costs no more than a bounded amount, and the
// caller keeps such texts another way. For the main thread only.
class TInternedTexts {
public:
    using TId = std::uint32_t;
    // The id of the empty text; no other text has it.
    static constexpr TId kEmpty = 0;
    // No id: the table is full and does not hold this text.
    static constexpr TId kNone = ~TId(0);
    static constexpr qsizetype kMaxTexts = 1 << 16;

    // The id of `text`, entering it when it is new; kNone when the table is full.
    static TId Intern(QStringView text);
    // The text of an id from Intern (empty for kEmpty). The reference holds until
    // the next Intern.
    static const QString& Text(TId id);
    // Texts held (for tests).
    static qsizetype Size();
};

} // namespace ledgrin
